"""The Mesh's measures are info's, and save() writes export's bytes: both run
the tool's own host code, so they must agree with the tool on real files."""

import errno
import json
import os
import pathlib
import pickle
import subprocess

import numpy as np
import pytest

import orvex_stl

_EXAMPLES = pathlib.Path(os.environ.get("ORVEX_EXAMPLES_DIR", "."))
_CORPUS = pathlib.Path(os.environ.get("ORVEX_CORPUS_DIR", "/nonexistent"))


def _manifest():
    """(path, format) of every corpus file; empty without a corpus."""
    manifest = _CORPUS / "MANIFEST.tsv"
    if not manifest.is_file():
        return []
    rows = [line.split("\t") for line in manifest.read_text(encoding="utf-8").splitlines()[1:]]
    return [(_CORPUS / row[0], row[7]) for row in rows if row and row[0]]


def _files():
    examples = [(_EXAMPLES / name, "example") for name in
                ("cube.stl", "colored-box.stl", "solid-header.stl")]
    return [pytest.param(path, form, id=path.name) for path, form in examples + _manifest()]


def _binary_records(data):
    """The 12 floats of each record of a well-formed binary file, (P, 4, 3)."""
    count = int.from_bytes(data[80:84], "little")
    records = np.frombuffer(data, dtype=np.uint8, count=50 * count, offset=84).reshape(count, 50)
    return records[:, :48].copy().view("<f4").reshape(count, 4, 3)


@pytest.mark.parametrize("path, form", _files())
def test_measures_are_those_info_reports(tool, path, form):
    result = subprocess.run([str(tool), "info", "--json", str(path)], capture_output=True)
    info = json.loads(result.stdout)
    try:
        mesh = orvex_stl.load(path)
    except (OSError, ValueError):
        assert info["ids"]["mesh"] is None, "the module refused a file info reads a mesh from"
        return
    assert mesh.triangles.shape == (info["polygons"], 3, 3)
    assert mesh.face_normal_vectors.shape == (len(mesh.faces), 3)
    assert not mesh.triangles.flags.writeable
    if form == "binary" or form.startswith("binary-colour"):
        # The file's own records, facet for facet, each corner where the weld
        # put it: within its tolerance of the file's.
        records = _binary_records(path.read_bytes())
        np.testing.assert_allclose(mesh.triangles, records[:, 1:], rtol=0, atol=1e-6)
    if info["boundingBox"] is not None:
        finite = mesh.triangles[np.isfinite(mesh.triangles).all(axis=2)]
        assert finite.min(axis=0).tolist() == pytest.approx(info["boundingBox"]["min"], rel=1e-7)
        assert finite.max(axis=0).tolist() == pytest.approx(info["boundingBox"]["max"], rel=1e-7)
    expected = {"area": "surfaceArea", "is_closed": "closed", "volume": "volume",
                "open_edge_count": "openEdges", "over_shared_edge_count": "overSharedEdges",
                "same_direction_edge_count": "sameDirectionEdges",
                "unbalanced_edge_count": "unbalancedEdges",
                "degenerate_face_count": "degeneratePolygons",
                "non_finite_face_count": "nonFinitePolygons"}
    # info prints each double as the shortest text that reads back as it.
    assert {name: getattr(mesh, name) for name in expected} == {
        name: info[key] for name, key in expected.items()}


# (file, export's flags, load's keyword arguments): colours per facet, a
# colourless binary file under every colour setting, an ASCII file.
_SAVE_CASES = [
    pytest.param(_EXAMPLES / "colored-box.stl", (), {}, id="colored-box"),
    pytest.param(_CORPUS / "three_js/colored.stl", ("--schema", "1"), {"schema": 1},
                 id="colored-schema-1"),
    pytest.param(_CORPUS / "trimesh/round.stl", (), {}, id="colourless"),
    pytest.param(_CORPUS / "trimesh/round.stl", ("--color",), {"color": True},
                 id="colourless-color"),
    pytest.param(_CORPUS / "three_js/colored.stl", ("--no-color",), {"color": False},
                 id="colored-no-color"),
    pytest.param(_EXAMPLES / "cube.stl", (), {}, id="ascii"),
]


@pytest.mark.parametrize("extension", [".ply", ".obj"])
@pytest.mark.parametrize("path, flags, options", _SAVE_CASES)
def test_save_writes_the_bytes_of_export(tool, tmp_path, path, flags, options, extension):
    if not path.is_file():
        pytest.skip(f"no file {path}")
    exported = tmp_path / "exported" / f"mesh{extension}"
    saved = tmp_path / "saved" / f"mesh{extension.upper()}"
    exported.parent.mkdir()
    saved.parent.mkdir()
    subprocess.run([str(tool), "export", str(path), "-o", str(exported), "--quiet", *flags],
                   check=True, capture_output=True)
    mesh = orvex_stl.load(path, **options)
    # A pickled and restored mesh writes the same; saving over a file replaces it.
    saved.write_bytes(b"old content, longer than nothing")
    pickle.loads(pickle.dumps(mesh)).save(saved)
    written = sorted(p.name for p in saved.parent.iterdir())
    assert written == sorted(p.name.replace(extension, extension.upper())
                             for p in exported.parent.iterdir())
    # The upper-case extension chooses the format too, and the OBJ names the same mesh.mtl.
    assert saved.read_bytes() == exported.read_bytes()
    if (exported.parent / "mesh.mtl").exists():
        assert (saved.parent / "mesh.mtl").read_bytes() == (exported.parent / "mesh.mtl").read_bytes()


@pytest.mark.parametrize("extension, failing", [(".ply", "ply"), (".obj", "obj"), (".obj", "mtl")])
def test_a_failed_save_leaves_the_old_files(examples_dir, tmp_path, monkeypatch, extension,
                                            failing):
    mesh = orvex_stl.load(examples_dir / "colored-box.stl")
    target = tmp_path / f"mesh{extension}"
    old = {target: b"old mesh", tmp_path / "mesh.mtl": b"old materials"}
    for name, content in old.items():
        name.write_bytes(content)
    from orvex_stl import _mesh_files

    def failing_ply(fd, *arrays):
        os.write(fd, b"partial")
        return errno.ENOSPC

    def failing_obj(obj_fd, *arrays_and_mtl):
        mtl_fd = arrays_and_mtl[-1]
        os.write(obj_fd, b"partial")
        os.write(mtl_fd, b"partial")
        return (errno.ENOSPC, 0) if failing == "obj" else (0, errno.ENOSPC)

    monkeypatch.setattr(_mesh_files._native, "write_ply", failing_ply)
    monkeypatch.setattr(_mesh_files._native, "write_obj", failing_obj)
    with pytest.raises(OSError, match="No space left"):
        mesh.save(target)
    assert {p: p.read_bytes() for p in tmp_path.iterdir()} == old


def test_save_refuses_what_it_cannot_write(examples_dir, tmp_path):
    mesh = orvex_stl.load(examples_dir / "colored-box.stl")
    with pytest.raises(ValueError, match=r"must end in \.ply or \.obj"):
        mesh.save(tmp_path / "mesh.glb")
    with pytest.raises(FileNotFoundError):
        mesh.save(tmp_path / "no-such-folder" / "mesh.ply")
    assert list(tmp_path.iterdir()) == []
