"""A Mesh pickles as its arrays, and goes to open3d and meshio (imported only
when asked for) with its counts, bounds and colours; each round-trips through
a file written and read by that library."""

import copy
import pickle
import struct
import subprocess
import sys

import numpy as np
import pytest

import orvex_stl

_EXAMPLES = ["cube.stl", "colored-box.stl"]


def _assert_same_mesh(actual, expected):
    assert actual.ids == expected.ids and actual.unit == expected.unit
    assert dict(actual.styles) == dict(expected.styles)
    for name in ("vertices", "normals", "faces", "face_normals", "face_colors"):
        a, e = getattr(actual, name), getattr(expected, name)
        if e is None:
            assert a is None
            continue
        assert a.dtype == e.dtype and a.tobytes() == e.tobytes() and not a.flags.writeable


def test_pickle_and_copy_round_trip(examples_dir, tmp_path):
    empty = tmp_path / "empty.stl"
    empty.write_bytes(b"empty".ljust(80, b" ") + struct.pack("<I", 0))
    for path in [examples_dir / name for name in _EXAMPLES] + [empty]:
        mesh = orvex_stl.load(path)
        for protocol in (2, pickle.HIGHEST_PROTOCOL):
            _assert_same_mesh(pickle.loads(pickle.dumps(mesh, protocol)), mesh)
        _assert_same_mesh(copy.deepcopy(mesh), mesh)


def test_libraries_are_imported_only_when_asked_for(examples_dir):
    script = ("import sys, orvex_stl\n"
              "mesh = orvex_stl.load(sys.argv[1])\n"
              "print('open3d' in sys.modules, 'meshio' in sys.modules)\n"
              "sys.modules['open3d'] = sys.modules['meshio'] = None\n"
              "for bridge in (mesh.to_open3d, mesh.to_meshio):\n"
              "    try:\n"
              "        bridge()\n"
              "    except ImportError as error:\n"
              "        print(str(error).split(':')[0])\n")
    run = subprocess.run([sys.executable, "-c", script, str(examples_dir / "cube.stl")],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [
        "False False",
        "open3d is not installed (Debian",
        "meshio is not installed (Debian"]


def _bounds(points):
    points = np.asarray(points, dtype=np.float64)
    return points.min(axis=0), points.max(axis=0)


@pytest.mark.parametrize("name", _EXAMPLES)
def test_to_open3d(examples_dir, tmp_path, name):
    o3d = pytest.importorskip("open3d", reason="open3d absent: apt-get install python3-open3d")
    mesh = orvex_stl.load(examples_dir / name)
    result = mesh.to_open3d()
    assert isinstance(result, o3d.geometry.TriangleMesh)
    triangles = np.asarray(result.triangles)
    points = np.asarray(result.vertices)
    assert triangles.shape == mesh.faces.shape
    np.testing.assert_array_equal(points[triangles], mesh.vertices[mesh.faces])
    np.testing.assert_array_equal(np.asarray(result.triangle_normals),
                                  mesh.normals[mesh.face_normals[:, 0]])
    if mesh.face_colors is None:
        assert len(points) == len(mesh.vertices) and not result.has_vertex_colors()
    else:
        corner_colors = np.asarray(result.vertex_colors)[triangles]
        expected = np.repeat(mesh.face_colors[:, None, :3] / 255.0, 3, axis=1)
        np.testing.assert_array_equal(corner_colors, expected)

    written = tmp_path / "mesh.ply"
    assert o3d.io.write_triangle_mesh(str(written), result)
    back = o3d.io.read_triangle_mesh(str(written))
    assert len(back.triangles) == len(mesh.faces) and len(back.vertices) == len(points)
    for got, want in zip(_bounds(back.vertices), _bounds(mesh.vertices)):
        np.testing.assert_array_equal(got, want)


@pytest.mark.parametrize("name", _EXAMPLES)
def test_to_meshio(examples_dir, tmp_path, name):
    meshio = pytest.importorskip("meshio", reason="meshio absent: apt-get install python3-meshio")
    mesh = orvex_stl.load(examples_dir / name)
    result = mesh.to_meshio()
    assert isinstance(result, meshio.Mesh)
    written = tmp_path / "mesh.vtu"
    result.write(written)
    back = meshio.read(written)
    for candidate in (result, back):
        np.testing.assert_array_equal(candidate.points, mesh.vertices)
        assert [block.type for block in candidate.cells] == ["triangle"]
        np.testing.assert_array_equal(candidate.cells[0].data, mesh.faces)
        if mesh.face_colors is None:
            assert "face_colors" not in candidate.cell_data
        else:
            np.testing.assert_array_equal(candidate.cell_data["face_colors"][0], mesh.face_colors)
