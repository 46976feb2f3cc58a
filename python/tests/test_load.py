"""orvex_stl.load: the mesh a user gets, the arrays' life, paths, the errors
a file without mesh raises, and the interpreter lock during the load."""

import errno
import gc
import os
import shutil
import stat
import struct
import subprocess
import sys
import threading
import time
import warnings

import numpy as np
import pytest

import orvex_stl


def _signed_volume(mesh):
    corners = mesh.vertices.astype(np.float64)[mesh.faces]
    return np.einsum("ij,ij->i", corners[:, 0], np.cross(corners[:, 1], corners[:, 2])).sum() / 6


def test_colored_box(examples_dir):
    mesh = orvex_stl.load(examples_dir / "colored-box.stl")
    assert mesh.vertices.shape == (8, 3) and mesh.vertices.dtype == np.float32
    assert mesh.faces.shape == (12, 3) and mesh.faces.dtype == np.uint32
    assert mesh.face_normals.shape == (12, 3) and mesh.normals.shape == (6, 3)
    assert mesh.face_colors.shape == (12, 4) and mesh.face_colors.dtype == np.uint8
    assert len(mesh.styles) == 6
    assert len({tuple(c) for c in mesh.face_colors}) == 6
    assert set(mesh.styles.values()) == {tuple(c) for c in mesh.face_colors}
    assert _signed_volume(mesh) == pytest.approx(1000.0)
    assert mesh.ids == ("colored-box.stl", "colored-box.stl", "Part.colored-box.stl",
                        "Mesh.colored-box.stl")
    assert mesh.unit == 14
    assert orvex_stl.load(examples_dir / "colored-box.stl", color=False).face_colors is None


def test_arrays_are_read_only_made_once_and_outlive_the_mesh(examples_dir):
    mesh = orvex_stl.load(examples_dir / "colored-box.stl")
    assert mesh.vertices is mesh.vertices and mesh.face_colors is mesh.face_colors
    names = ("vertices", "normals", "faces", "face_normals", "face_colors")
    for name in names:
        array = getattr(mesh, name)
        with pytest.raises(ValueError):
            array[0, 0] = 1
        with pytest.raises(ValueError):
            array.setflags(write=True)
    with pytest.raises(TypeError):
        mesh.styles["x"] = (0, 0, 0, 0)

    copies = {name: getattr(mesh, name).copy() for name in names}
    kept = {name: getattr(orvex_stl.load(examples_dir / "colored-box.stl"), name)
            for name in names}  # each Mesh is dropped at once
    del mesh
    gc.collect()
    for _ in range(20):  # reuse freed memory, if any was freed too early
        orvex_stl.load(examples_dir / "cube.stl")
    for name in names:
        np.testing.assert_array_equal(kept[name], copies[name])


class _BytesName:
    """An os.PathLike that gives its name as bytes (a bytes object itself is
    the file's content to load)."""

    def __init__(self, name):
        self._name = name

    def __fspath__(self):
        return self._name


def test_path_forms_and_non_ascii_names(examples_dir, tmp_path):
    expected = orvex_stl.load(str(examples_dir / "colored-box.stl"))
    folder = tmp_path / "dössier 立方体"
    folder.mkdir()
    target = folder / "bóx ü 🙂.stl"
    shutil.copyfile(examples_dir / "colored-box.stl", target)
    for path in (target, str(target), _BytesName(os.fsencode(target))):
        mesh = orvex_stl.load(path)
        np.testing.assert_array_equal(mesh.vertices, expected.vertices)
        np.testing.assert_array_equal(mesh.faces, expected.faces)
    assert orvex_stl.load(target).ids.file == "bóx ü 🙂.stl"


def _binary_stl(facets, trailing=b""):
    header = b"binary".ljust(80, b" ") + struct.pack("<I", len(facets))
    records = b"".join(struct.pack("<12fH", *facet, 0) for facet in facets)
    return header + records + trailing


_TRIANGLE = (0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0)

# One facet in upper-case keywords: text, but not read as ASCII.
_UPPER_CASE_SOLID = ("SOLID t\nFACET NORMAL 0 0 1\n OUTER LOOP\n  VERTEX 0 0 0\n  VERTEX 1 0 0\n"
                     "  VERTEX 0 1 0\n ENDLOOP\nENDFACET\nENDSOLID t\n")


def _make_fifo(path):
    os.mkfifo(path)


# (file name, how to make it, exception expected, text the message contains)
_NO_MESH_CASES = [
    ("missing.stl", None, FileNotFoundError, "No such file or directory"),
    ("folder.stl", os.mkdir, IsADirectoryError, "Is a directory"),
    ("fifo.stl", _make_fifo, OSError, "not a regular file"),
    ("empty.stl", lambda p: p.write_bytes(b""), ValueError, "not an STL file: "),
    ("text.stl", lambda p: p.write_text("hello, world\n"), ValueError, "not an STL file: "),
    ("one-stray-byte.stl", lambda p: p.write_bytes(_binary_stl([_TRIANGLE], b"\n")),
     ValueError, "not an STL file: size 135 is not 84 + 50·n"),
    ("upper-case.stl", lambda p: p.write_text(_UPPER_CASE_SOLID), ValueError,
     "it begins with 'SOLID', not 'solid'"),
]


@pytest.mark.parametrize("name, make, error, message", _NO_MESH_CASES,
                         ids=[case[0] for case in _NO_MESH_CASES])
def test_file_without_mesh_raises_what_a_user_expects(tool, tmp_path, name, make, error,
                                                      message):
    path = tmp_path / name
    if make is not None:
        make(path)
    with pytest.raises(error) as raised:
        orvex_stl.load(path)
    assert message in str(raised.value)
    # The same reason as the tool's "orvex-stl: FILE: REASON".
    told = subprocess.run([str(tool), "dump", str(path)], capture_output=True, text=True)
    assert told.returncode == 1
    reason = told.stderr.strip().split(f"{path}: ", 1)[1]
    assert reason in str(raised.value)
    assert type(raised.value) is error  # not a subclass that misleads an except clause
    if issubclass(error, OSError) and raised.value.filename is not None:
        assert raised.value.filename == str(path)


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads files without read permission")
def test_unreadable_file_raises_permission_error(examples_dir, tmp_path):
    path = tmp_path / "locked.stl"
    shutil.copyfile(examples_dir / "cube.stl", path)
    path.chmod(0)
    try:
        with pytest.raises(PermissionError):
            orvex_stl.load(path)
    finally:
        path.chmod(stat.S_IRUSR | stat.S_IWUSR)


@pytest.mark.parametrize("content", [_binary_stl([]), b"solid none\nendsolid none\n"],
                         ids=["binary header with count 0", "ASCII solid without facets"])
def test_stl_file_without_facets_gives_an_empty_mesh(tmp_path, content):
    path = tmp_path / "no-facets.stl"
    path.write_bytes(content)
    mesh = orvex_stl.load(path)
    assert mesh.ids.mesh is None and mesh.ids.part == "Part.no-facets.stl"
    for array, dtype in ((mesh.vertices, np.float32), (mesh.normals, np.float32),
                         (mesh.faces, np.uint32), (mesh.face_normals, np.uint32)):
        assert array.shape == (0, 3) and array.dtype == dtype
    assert mesh.face_colors is None and not mesh.styles


@pytest.mark.parametrize("path, message", [
    (_BytesName(b"bad-\xff.stl"), "not valid UTF-8"),
    ("bad-\udcff.stl", "not valid UTF-8"),  # the str os.fsdecode makes of that name
    ("nul\0.stl", "null character"),
])
def test_names_the_plug_in_cannot_take_are_refused(path, message):
    with pytest.raises(ValueError, match=message):
        orvex_stl.load(path)


def test_other_threads_run_while_a_file_loads(tmp_path):
    # Half a million separate triangles: the load takes a good fraction of a second.
    rng = np.random.default_rng(7)
    records = np.zeros(500_000, dtype=[("facet", "<f4", 12), ("attribute", "<u2")])
    records["facet"] = rng.random((500_000, 12), dtype=np.float32)
    path = tmp_path / "random.stl"
    with open(path, "wb") as out:
        out.write(b"random".ljust(80, b" ") + struct.pack("<I", len(records)))
        records.tofile(out)

    started = time.perf_counter()
    orvex_stl.load(path)
    load_seconds = time.perf_counter() - started

    # While another thread is inside load, this one keeps getting the lock
    # back within a few switch intervals; a held lock would stall it for the
    # whole load.
    switch_interval = sys.getswitchinterval()
    sys.setswitchinterval(0.001)
    try:
        loader = threading.Thread(target=orvex_stl.load, args=(path,))
        longest_stall, last = 0.0, time.perf_counter()
        loader.start()
        while loader.is_alive():
            now = time.perf_counter()
            longest_stall, last = max(longest_stall, now - last), now
        loader.join()
    finally:
        sys.setswitchinterval(switch_interval)
    assert longest_stall < load_seconds / 2, (longest_stall, load_seconds)


def test_an_interpreter_without_numpy_borrows_the_one_built_against(examples_dir):
    # -S leaves the site folders, and with them numpy, off sys.path: an
    # interpreter of the same ABI that has no numpy of its own.
    script = (
        "import importlib.util, sys\n"
        "assert importlib.util.find_spec('numpy') is None, 'numpy visible without site'\n"
        "import orvex_stl, numpy\n"
        "mesh = orvex_stl.load(sys.argv[1])\n"
        "print(mesh.faces.shape, sys.path[-1] == orvex_stl._built_for.NUMPY_PARENT)\n")
    run = subprocess.run([sys.executable, "-S", "-c", script, str(examples_dir / "colored-box.stl")],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "(12, 3) True"


def test_a_file_cut_short_during_the_load_raises_and_the_interpreter_goes_on(examples_dir,
                                                                           tmp_path):
    # About 40 MB of ASCII facets; another thread cuts the file as soon as it
    # shows among the process's mappings, which would raise SIGBUS in the load.
    facet = ("facet normal 0 0 1\n outer loop\n  vertex {0}.125 {1}.25 0.5\n"
             "  vertex {2}.125 {1}.25 0.5\n  vertex {0}.125 {3}.25 0.5\n endloop\nendfacet\n")
    text = "solid large\n" + "".join(
        facet.format(i % 1000, i // 1000, i % 1000 + 1, i // 1000 + 1) for i in range(300_000))
    path = tmp_path / "large.stl"
    path.write_text(text + "endsolid large\n")

    def cut_when_mapped():
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            with open("/proc/self/maps") as maps:
                if str(path) in maps.read():
                    os.truncate(path, 1000)
                    return

    cutter = threading.Thread(target=cut_when_mapped)
    cutter.start()
    try:
        mesh = orvex_stl.load(path)
    except OSError as error:
        mesh = None
        assert str(error).startswith("the file changed while it was read: "), str(error)
    finally:
        cutter.join()
    if mesh is not None:
        pytest.skip("the load finished before the file was cut")
    assert orvex_stl.load(examples_dir / "cube.stl").faces.shape == (12, 3)


def _box_stl(word, header=b""):
    """A binary 2 x 2 x 2 box of twelve facets, every attribute word `word`,
    or per side one of red, green, blue when word is None."""
    corners = [(x, y, z) for z in (0, 2) for y in (0, 2) for x in (0, 2)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    side_words = [31, 31 << 5, 31 << 10] * 2
    records = b""
    for side, (a, b, c, d) in enumerate(quads):
        for tri in ((a, b, c), (a, c, d)):
            values = [0.0, 0.0, 0.0] + [v for k in tri for v in corners[k]]
            records += struct.pack("<12fH", *values, side_words[side] if word is None else word)
    return header.ljust(80, b"\0") + struct.pack("<I", 12) + records


_ZERO_NOTE = "no colour: every attribute word is 0; color=True to use them"
_SPACES_NOTE = ("no colour: every attribute word is 0x2020 (two ASCII spaces), padding; "
                "color=True to use them")

# (fixture, word, header, color, distinct face colours or None, note)
_COLOR_CASES = [
    ("zero", 0, b"", "auto", None, _ZERO_NOTE),
    ("zero", 0, b"", True, {(0, 0, 0, 255)}, None),
    ("zero", 0, b"", False, None, None),
    ("spaces", 0x2020, b"", "auto", None, _SPACES_NOTE),
    ("spaces", 0x2020, b"", True, {(0, 8, 65, 255)}, None),
    ("spaces", 0x2020, b"", False, None, None),
    ("header", 0, b"COLOR=\x80\x80\x80\xff", "auto", {(0, 0, 0, 255)}, None),
    ("header", 0, b"COLOR=\x80\x80\x80\xff", True, {(0, 0, 0, 255)}, None),
    ("header", 0, b"COLOR=\x80\x80\x80\xff", False, None, None),
    ("colours", None, b"", "auto", {(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)}, None),
    ("colours", None, b"", True, {(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)}, None),
    ("colours", None, b"", False, None, None),
]


@pytest.mark.parametrize("fixture, word, header, color, colors, note", _COLOR_CASES,
                         ids=[f"{case[0]}-{case[3]}" for case in _COLOR_CASES])
def test_colors_only_where_the_file_means_them(tmp_path, fixture, word, header, color, colors,
                                               note):
    path = tmp_path / f"{fixture}.stl"
    path.write_bytes(_box_stl(word, header))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        mesh = orvex_stl.load(path, color=color)
    assert mesh.color_note == note
    assert [str(w.message) for w in caught if w.category is orvex_stl.ColorNote] == (
        [note] if note else [])
    if colors is None:
        assert mesh.face_colors is None and not mesh.styles
    else:
        assert {tuple(int(v) for v in c) for c in mesh.face_colors} == colors


def _under_a_file(folder):
    (folder / "file.stl").write_bytes(b"x")
    return folder / "file.stl" / "inside.stl"


def _link_loop(folder):
    (folder / "loop.stl").symlink_to(folder / "loop.stl")
    return folder / "loop.stl"


@pytest.mark.parametrize("make, error, code", [
    (_under_a_file, NotADirectoryError, errno.ENOTDIR),
    (lambda folder: folder / ("n" * 300 + ".stl"), OSError, errno.ENAMETOOLONG),
    (_link_loop, OSError, errno.ELOOP),
], ids=["ENOTDIR", "ENAMETOOLONG", "ELOOP"])
def test_os_errors_carry_the_errno_and_class_open_gives(tmp_path, make, error, code):
    path = make(tmp_path)
    with pytest.raises(OSError) as expected:
        open(path, "rb")
    with pytest.raises(OSError) as raised:
        orvex_stl.load(path)
    assert type(raised.value) is type(expected.value) is error
    assert raised.value.errno == code and raised.value.filename == str(path)


@pytest.mark.parametrize("options, message", [
    ({"unit": 99}, "unit must be one of the unit codes 0, 1, 2, 3, 4, 10, 12, 13, 14, 15"),
    ({"unit": -1}, "not -1"),
    ({"color": "yes"}, "color must be True, False or 'auto'"),
])
def test_unknown_option_values_raise_value_error(examples_dir, options, message):
    with pytest.raises(ValueError, match=message):
        orvex_stl.load(examples_dir / "cube.stl", **options)


def test_repr_shows_the_file_as_named(examples_dir):
    path = str(examples_dir / "colored-box.stl")
    assert repr(orvex_stl.load(path)).startswith(f"<orvex_stl.Mesh {path!r}: 8 vertices")
    assert orvex_stl.load(path).name == path


def test_running_out_of_memory_raises_memory_error(tmp_path):
    # A million separate triangles need far more than the 64 MiB the child allows itself.
    path = tmp_path / "million.stl"
    records = np.zeros(1_000_000, dtype=[("facet", "<f4", 12), ("attribute", "<u2")])
    records["facet"] = np.random.default_rng(3).random((1_000_000, 12), dtype=np.float32)
    with open(path, "wb") as out:
        out.write(b"million".ljust(80, b" ") + struct.pack("<I", len(records)))
        records.tofile(out)
    script = (
        "import resource, sys, orvex_stl\n"
        "size = int(open('/proc/self/statm').read().split()[0]) * resource.getpagesize()\n"
        "resource.setrlimit(resource.RLIMIT_AS, (size + (64 << 20),) * 2)\n"
        "try:\n"
        "    orvex_stl.load(sys.argv[1])\n"
        "except MemoryError as error:\n"
        "    print('MemoryError', error)\n")
    run = subprocess.run([sys.executable, "-c", script, str(path)], capture_output=True, text=True,
                         env=dict(os.environ))
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("MemoryError"), run.stdout
