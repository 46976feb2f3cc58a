"""Shared fixtures: where the tool, the examples and the corpus are, and the
tool's dump of a file as numpy arrays, to hold the module's arrays against."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest


def _folder_from_env(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set; run these tests through ctest or scripts/test")
    return pathlib.Path(value)


@pytest.fixture(scope="session")
def examples_dir():
    return _folder_from_env("ORVEX_EXAMPLES_DIR")


@pytest.fixture(scope="session")
def tool():
    path = _folder_from_env("ORVEX_STL_TOOL")
    if not path.is_file():
        pytest.fail(f"ORVEX_STL_TOOL names no file: {path}")
    return path


def _points(rows):
    # float() reads "NaN", "Infinity" and "-Infinity"; the tool prints each
    # coordinate as the shortest text of its 32-bit float.
    values = np.array([[float(c) for c in row] for row in rows], dtype=np.float64)
    return values.reshape(-1, 3).astype(np.float32)


def run_dump(tool, path, flags=()):
    """The tool's dump of path: the parsed document and the mesh as arrays
    shaped like orvex_stl.Mesh's (None for the mesh when there is none)."""
    result = subprocess.run([str(tool), "dump", str(path), *flags], capture_output=True)
    document = json.loads(result.stdout,
                          parse_int=lambda text: -0.0 if text == "-0" else int(text))
    mesh = document["mesh"]
    if mesh is None:
        return document, None
    polygons = np.array(mesh["polygons"], dtype=np.uint32).reshape(-1, 6)
    arrays = {
        "vertices": _points(mesh["vertices"]),
        "normals": _points(mesh["normals"]),
        "faces": polygons[:, :3],
        "face_normals": polygons[:, 3:],
        "face_colors": None,
    }
    if mesh["polygonStyles"] is not None and mesh["polygonStyles"]:
        rgba = {style["id"]: style["rgba"] for style in document["styles"]}
        palette = np.array([rgba[ids[0]] for ids in mesh["polygonStyles"]], dtype=np.uint8)
        arrays["face_colors"] = palette[np.array(mesh["polygonStyleIndices"], dtype=np.intp)]
    return document, arrays


def assert_same_floats(actual, expected):
    """Bit for bit, except that any NaN matches any NaN (the dump prints no payload)."""
    assert actual.dtype == np.float32 and actual.shape == expected.shape
    actual_nan, expected_nan = np.isnan(actual), np.isnan(expected)
    np.testing.assert_array_equal(actual_nan, expected_nan)
    np.testing.assert_array_equal(actual.view(np.uint32)[~actual_nan],
                                  expected.view(np.uint32)[~expected_nan])
