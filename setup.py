"""Builds the orvex_stl package with the project's CMake, for the interpreter
that runs pip: `pip install --no-build-isolation .` or `pip wheel
--no-build-isolation .`. The CMake build lives in build/pip/<interpreter>,
kept between runs; CMAKE_BUILD_PARALLEL_LEVEL sets its job count (default:
up to 8)."""

import hashlib
import os
import pathlib
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version in CMakeLists.txt's project(), which the module's
    __version__ is also made from."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*orvex_stl_producer\s+VERSION\s+([0-9][0-9.]*)", text)
    if match is None:
        sys.exit("setup.py: CMakeLists.txt has no project(orvex_stl_producer VERSION ...)")
    return match.group(1)


class CMakeBuild(build_ext):
    """Configures and builds the module's CMake target, then installs the
    CMake component "python" (the package with the plug-in's libraries
    beside its native module) where setuptools packs the wheel from."""

    def build_extension(self, ext):
        package_dir = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        interpreter = hashlib.sha1(sys.executable.encode()).hexdigest()[:12]
        build = ROOT / "build" / "pip" / interpreter
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(8, os.cpu_count() or 1))
        steps = [
            ["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DORVEX_BUILD_TESTS=OFF", "-DORVEX_BUILD_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}",
             f"-DORVEX_PYTHON_INSTALL_DIR={package_dir.parent}"],
            ["cmake", "--build", str(build), "--target", "orvex_stl_python", "--parallel", jobs],
            ["cmake", "--install", str(build), "--component", "python"],
        ]
        for step in steps:
            try:
                subprocess.run(step, check=True)
            except FileNotFoundError:
                sys.exit(f"setup.py: {step[0]} is not installed; scripts/install-deps installs "
                         f"what the build needs")
            except subprocess.CalledProcessError as error:
                sys.exit(f"setup.py: {' '.join(step)} failed with status {error.returncode}")


setup(
    version=project_version(),
    ext_modules=[Extension("orvex_stl._native", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
