"""The type stubs describe the module as it is: every public name, every member's signature."""

import ast
import subprocess
import sys
from pathlib import Path

import pytest

import plotwick

STUBS = Path(plotwick.__file__).with_name("__init__.pyi")


def stub_names():
    tree = ast.parse(STUBS.read_text())
    names = set()
    for node in tree.body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.Assign):
            names.update(t.id for t in node.targets)
    return names


def test_the_stubs_name_every_public_name_of_the_module():
    aliases = {"Chart", "Drawable", "Numbers", "CaptionHandler"}
    public = {n for n in dir(plotwick) if not n.startswith("_") or n == "__version__"}
    assert stub_names() - aliases == public


def test_the_stubs_agree_with_the_module_member_by_member(tmp_path):
    # mypy's stubtest imports the module and compares every member's kind and signature.
    pytest.importorskip("mypy.stubtest")
    allowlist = Path(__file__).with_name("stubtest-allowlist.txt")
    config = tmp_path / "mypy.ini"
    config.write_text(f"[mypy]\ncache_dir = {tmp_path / 'cache'}\n")
    result = subprocess.run([sys.executable, "-m", "mypy.stubtest", "plotwick", "--allowlist", str(allowlist),
                             "--mypy-config-file", str(config)],
                            capture_output=True, text=True, cwd=STUBS.parent.parent)
    assert result.returncode == 0, result.stdout + result.stderr
