"""What the tests of the Python module share: the plotwick command and the repository's files."""

import os
import subprocess
from pathlib import Path

import pytest

import plotwick

SOURCE_DIR = Path(os.environ.get("PLOTWICK_SOURCE_DIR", Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE_DIR / "examples"


def pytest_report_header(config):
    return f"plotwick module: {plotwick.__file__}"


@pytest.fixture(scope="session", autouse=True)
def installed_module():
    # The build runs these tests against the installed module: a test must not pass on a copy
    # that the package would not hold.
    expected = os.environ.get("PLOTWICK_EXPECT_MODULE_UNDER")
    if expected:
        assert Path(plotwick.__file__).resolve().is_relative_to(Path(expected).resolve()), plotwick.__file__


class Command:
    """The plotwick command of the same build, run on files in a folder."""

    def __init__(self, path):
        self.path = path

    def run(self, *arguments, cwd=None, check=True):
        result = subprocess.run([self.path, *map(str, arguments)], cwd=cwd, capture_output=True)
        if check and result.returncode != 0:
            raise AssertionError(f"plotwick {' '.join(map(str, arguments))} failed: {result.stderr.decode()}")
        return result


@pytest.fixture(scope="session")
def command():
    path = os.environ.get("PLOTWICK_COMMAND")
    if not path:
        pytest.skip("PLOTWICK_COMMAND names no plotwick command")
    return Command(path)
