"""The example notebook runs from top to bottom, and its output cells hold the charts' SVG."""

import subprocess
import sys

import nbformat
import pytest

import plotwick
from conftest import EXAMPLES

NOTEBOOK = EXAMPLES / "plotwick.ipynb"


@pytest.fixture(scope="module")
def executed(tmp_path_factory):
    out = tmp_path_factory.mktemp("notebook")
    # Run by Debian's nbconvert in the examples folder, as a reader would open it there.
    result = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute",
                             "--ExecutePreprocessor.timeout=120", "--output-dir", str(out), str(NOTEBOOK)],
                            capture_output=True, text=True, cwd=EXAMPLES)
    assert result.returncode == 0, result.stderr
    return nbformat.read(out / NOTEBOOK.name, as_version=4)


def test_every_chart_cell_shows_its_chart_as_svg(executed):
    code = [cell for cell in executed.cells if cell.cell_type == "code"]
    pictures = [output["data"]["image/svg+xml"] for cell in code for output in cell.outputs
                if "image/svg+xml" in output.get("data", {})]
    errors = [output for cell in code for output in cell.outputs if output.output_type == "error"]
    assert errors == []
    titles = ["Monthly budget", "A damped wave", "Quarterly revenue", "A year of weather"]
    assert len(pictures) == len(titles)
    for picture, title in zip(pictures, titles):
        assert picture.startswith("<svg ") and f"<title>{title}</title>" in picture, title
    # The document's cell shows what the module draws of it.
    assert pictures[-1] == plotwick.render_svg(plotwick.load(EXAMPLES / "weather_lines.json"))


def test_the_notebook_is_kept_without_outputs():
    # Its pictures come from the renderer of the day, when it is run.
    stored = nbformat.read(NOTEBOOK, as_version=4)
    assert all(not cell.get("outputs") for cell in stored.cells if cell.cell_type == "code")
