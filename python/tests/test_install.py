"""pip builds the package from a copy of the tree with the project's CMake,
into a virtual environment that shares Debian's site packages (its numpy),
and the installed package imports and loads there with the project's version."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

import numpy as np

import orvex_stl

_ROOT = pathlib.Path(__file__).resolve().parents[2]


def _run(command, **kwargs):
    run = subprocess.run([str(part) for part in command], capture_output=True, text=True,
                         **kwargs)
    assert run.returncode == 0, f"{command}\n{run.stdout[-4000:]}\n{run.stderr[-4000:]}"
    return run.stdout


def test_pip_install_and_wheel_in_a_venv(examples_dir, tmp_path):
    tree = tmp_path / "tree"
    shutil.copytree(_ROOT, tree, symlinks=True,
                    ignore=shutil.ignore_patterns(".git", "build", "*.egg-info", "__pycache__"))
    venv = tmp_path / "venv"
    _run([sys.executable, "-m", "venv", "--system-site-packages", venv])
    python = venv / "bin" / "python"
    # Nothing but the build tree's own package on PYTHONPATH, and no index.
    environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    pip = [python, "-m", "pip", "--disable-pip-version-check", "--no-input"]
    _run(pip + ["install", "--no-build-isolation", "--no-index", tree], env=environment)
    _run(pip + ["wheel", "--no-build-isolation", "--no-index", "--no-deps",
                "-w", tmp_path / "wheels", tree], env=environment)

    script = ("import importlib.metadata, json, sys, orvex_stl\n"
              "mesh = orvex_stl.load(sys.argv[1])\n"
              "print(orvex_stl.__file__)\n"
              "print(orvex_stl.__version__, importlib.metadata.version('orvex_stl'))\n"
              "print(json.dumps(mesh.faces.tolist()))\n")
    out = _run([python, "-c", script, examples_dir / "colored-box.stl"], env=environment,
               cwd=tmp_path).splitlines()
    assert pathlib.Path(out[0]).is_relative_to(venv)
    assert out[1] == f"{orvex_stl.__version__} {orvex_stl.__version__}"
    expected = orvex_stl.load(examples_dir / "colored-box.stl").faces
    np.testing.assert_array_equal(np.array(json.loads(out[2])), expected)

    wheel, = (tmp_path / "wheels").glob("orvex_stl-*.whl")
    assert wheel.name.startswith(f"orvex_stl-{orvex_stl.__version__}-")
    names = zipfile.ZipFile(wheel).namelist()
    for wanted in ("orvex_stl/__init__.py", "orvex_stl/_native.", "orvex_stl/liborvex_api.so",
                   "orvex_stl/liborvex_stl_producer.so"):
        assert any(name.startswith(wanted) for name in names), (wanted, names)
