"""Every example and corpus file gives the same mesh through the module as
through `orvex-stl dump`: same ids, counts and unit, the same arrays bit for bit.
dump shows exactly what the plug-in gives, so the module is asked for its
colours as they are (color=True)."""

import os
import pathlib

import numpy as np
import pytest

import orvex_stl
from conftest import assert_same_floats, run_dump

_EXAMPLES = pathlib.Path(os.environ.get("ORVEX_EXAMPLES_DIR", "."))
_CORPUS = pathlib.Path(os.environ.get("ORVEX_CORPUS_DIR", "/nonexistent"))


def _corpus_files():
    manifest = _CORPUS / "MANIFEST.tsv"
    if not manifest.is_file():
        return [pytest.param(None, marks=pytest.mark.skip(reason=f"no corpus at {_CORPUS}"),
                             id="corpus-absent")]
    lines = manifest.read_text(encoding="utf-8").splitlines()[1:]
    paths = [line.split("\t")[0] for line in lines if line.strip()]
    return [pytest.param(_CORPUS / path, id=path) for path in paths]


# The option flags of the tool and the keyword arguments of load that mean the same.
_OPTIONS = [
    pytest.param((), {"color": True}, id="defaults"),
    pytest.param(("--no-color",), {"color": False}, id="no-color"),
    pytest.param(("--schema", "1"), {"color": True, "schema": 1}, id="schema-1"),
    pytest.param(("--unit", "1"), {"color": True, "unit": 1}, id="unit-1"),
]


def _assert_matches_dump(tool, path, flags=(), options=None):
    document, expected = run_dump(tool, path, flags)
    try:
        mesh = orvex_stl.load(path, **(options or {}))
    except (OSError, ValueError):
        assert expected is None, "the module refused a file the tool reads a mesh from"
        return
    ids = mesh.ids
    assert (ids.root, ids.file) == (document["root"], document["file"]["id"])
    assert ids.part == (document["part"] or {}).get("id")
    if expected is None:
        assert ids.mesh is None and mesh.faces.shape == (0, 3) and mesh.vertices.shape == (0, 3)
        return
    assert ids.mesh == document["mesh"]["id"]
    assert mesh.unit == document["mesh"]["unit"]
    assert_same_floats(mesh.vertices, expected["vertices"])
    assert_same_floats(mesh.normals, expected["normals"])
    for name in ("faces", "face_normals"):
        actual = getattr(mesh, name)
        assert actual.dtype == np.uint32
        np.testing.assert_array_equal(actual, expected[name])
    if expected["face_colors"] is None:
        assert mesh.face_colors is None and not mesh.styles
    else:
        assert mesh.face_colors.dtype == np.uint8
        np.testing.assert_array_equal(mesh.face_colors, expected["face_colors"])
        assert {k: list(v) for k, v in mesh.styles.items()} == {
            style["id"]: style["rgba"] for style in document["styles"]
            if style["id"] in mesh.styles}


@pytest.mark.parametrize("path", _corpus_files())
def test_corpus_file_matches_dump(tool, path):
    _assert_matches_dump(tool, path, (), {"color": True})


@pytest.mark.parametrize("name", ["cube.stl", "colored-box.stl", "solid-header.stl"])
@pytest.mark.parametrize("flags, options", _OPTIONS)
def test_example_matches_dump_under_each_option(tool, examples_dir, name, flags, options):
    _assert_matches_dump(tool, examples_dir / name, flags, options)
