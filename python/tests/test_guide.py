"""The guide's Python programs run as written, in a folder holding the example files."""

import runpy
import shutil

import pytest

from conftest import EXAMPLES, SOURCE_DIR

SNIPPETS = sorted((SOURCE_DIR / "docs" / "snippets").glob("*.py"))


@pytest.mark.parametrize("path", SNIPPETS, ids=[p.name for p in SNIPPETS])
def test_the_guides_python_programs_run(path, tmp_path, monkeypatch, capsys):
    for example in EXAMPLES.iterdir():
        if example.suffix in (".csv", ".json"):
            shutil.copy(example, tmp_path)
    monkeypatch.chdir(tmp_path)
    runpy.run_path(str(path), run_name="__main__")
    # What the programs say they print.
    if path.name == "python_start.py":
        assert capsys.readouterr().out == "3 ['Rent', 'Food', 'Savings']\n9 Subscript out of range\n"
    assert any(p.suffix in (".svg", ".png") for p in tmp_path.iterdir())


def test_the_guide_shows_every_python_program():
    guide = (SOURCE_DIR / "docs" / "guide.md").read_text()
    for path in SNIPPETS:
        assert f"<!-- snippet: docs/snippets/{path.name} -->\n```python\n" in guide, path.name
