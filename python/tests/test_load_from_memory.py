"""orvex_stl.load of a file's content: bytes, bytearray, memoryview, file
objects and io.BytesIO give the arrays of the same file loaded by name; what
is neither a name nor content is a short TypeError; nothing is left behind;
Ctrl-C stops a long load at once."""

import io
import os
import pathlib
import struct
import subprocess
import sys
import tempfile

import numpy as np
import pytest

import orvex_stl
from orvex_stl import _handed_file

_EXAMPLES = pathlib.Path(os.environ.get("ORVEX_EXAMPLES_DIR", "."))
_CORPUS = pathlib.Path(os.environ.get("ORVEX_CORPUS_DIR", "/nonexistent"))

_OPTIONS = [{}, {"color": False}, {"schema": 1}, {"unit": 1}]

_SOURCES = {
    "bytes": lambda data, path: data,
    "bytearray": lambda data, path: bytearray(data),
    "memoryview": lambda data, path: memoryview(data),
    "file object": lambda data, path: open(path, "rb"),
    "io.BytesIO": lambda data, path: io.BytesIO(data),
}


def _files():
    examples = [_EXAMPLES / name for name in ("cube.stl", "colored-box.stl", "solid-header.stl")]
    manifest = _CORPUS / "MANIFEST.tsv"
    corpus = []
    if manifest.is_file():
        lines = manifest.read_text(encoding="utf-8").splitlines()[1:]
        corpus = [_CORPUS / line.split("\t")[0] for line in lines if line.strip()]
    return [pytest.param(path, id=path.name) for path in examples + corpus]


def _outcome(source, options):
    """The mesh's arrays as bytes, or the error's type and its message
    without the name of what was loaded."""
    try:
        mesh = orvex_stl.load(source, **options)
    except (OSError, ValueError) as error:
        return type(error), str(error).rsplit(": ", 1)[0]
    colors = None if mesh.face_colors is None else mesh.face_colors.tobytes()
    return (mesh.unit, mesh.vertices.tobytes(), mesh.normals.tobytes(), mesh.faces.tobytes(),
            mesh.face_normals.tobytes(), colors, dict(mesh.styles), mesh.ids.mesh is None)


@pytest.mark.parametrize("path", _files())
def test_content_gives_the_mesh_of_the_file(path, monkeypatch):
    data = path.read_bytes()
    for options in _OPTIONS:
        expected = _outcome(path, options)
        for kind, make in _SOURCES.items():
            source = make(data, path)
            assert _outcome(source, options) == expected, (kind, options)
            if hasattr(source, "close"):
                source.close()
        with monkeypatch.context() as patch:  # the temporary file used off Linux
            patch.setattr(_handed_file, "ANONYMOUS", False)
            assert _outcome(data, options) == expected, ("temporary file", options)


def test_a_file_object_is_read_from_its_position(examples_dir):
    data = (examples_dir / "colored-box.stl").read_bytes()
    stream = io.BytesIO(b"prefix" + data)
    stream.seek(6)
    mesh = orvex_stl.load(stream)
    assert mesh.faces.shape == (12, 3) and stream.tell() == len(data) + 6


class _ReadOnly:
    """A stream with read alone, no readinto."""

    def __init__(self, data):
        self._stream = io.BytesIO(data)

    def read(self, size=-1):
        return self._stream.read(size)


def test_a_stream_with_read_only_and_other_buffers(examples_dir):
    data = (examples_dir / "colored-box.stl").read_bytes()
    expected = orvex_stl.load(data).faces
    interleaved = bytes(byte for pair in zip(data, bytes(len(data))) for byte in pair)
    for source in (_ReadOnly(data), np.frombuffer(data, dtype=np.uint8),
                   memoryview(interleaved)[::2]):  # a view that is not contiguous
        np.testing.assert_array_equal(orvex_stl.load(source).faces, expected)


_SEVEN_MB = (b"\x01\x02not stl" * 1_000_000)[:7_000_000]


# (what is passed, exception expected, text the message contains)
_REFUSED = [
    (_SEVEN_MB, ValueError, "not an STL file"),
    (_SEVEN_MB.decode("latin-1").replace("\0", " "), OSError, "File name too long"),
    (_SEVEN_MB.decode("latin-1") + "\0", ValueError, "null character"),
    (12, TypeError, "not int"),
    (None, TypeError, "not NoneType"),
    ([b"solid"], TypeError, "not list"),
    (io.StringIO("solid x\nendsolid x\n"), TypeError, "open the file with 'rb'"),
]


@pytest.mark.parametrize("source, error, message", _REFUSED,
                         ids=["7 MB bytes", "7 MB str", "7 MB str with NUL", "int", "None",
                              "list", "text stream"])
def test_what_is_refused_is_said_briefly(source, error, message):
    with pytest.raises(error) as raised:
        orvex_stl.load(source)
    text = str(raised.value)
    assert message in text and len(text) < 200, text


def test_nothing_is_left_open_or_on_disk(examples_dir, tmp_path, monkeypatch):
    data = (examples_dir / "colored-box.stl").read_bytes()
    descriptors = len(os.listdir("/proc/self/fd"))
    for source in (data, b"", b"not stl", io.BytesIO(data)):
        try:
            orvex_stl.load(source)
        except ValueError:
            pass
    assert len(os.listdir("/proc/self/fd")) == descriptors
    monkeypatch.setattr(_handed_file, "ANONYMOUS", False)
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    for source in (data, b"not stl"):
        try:
            orvex_stl.load(source)
        except ValueError:
            pass
    assert not list(tmp_path.iterdir()) and len(os.listdir("/proc/self/fd")) == descriptors


def test_linux_content_goes_through_an_anonymous_file(examples_dir):
    assert _handed_file.ANONYMOUS
    handed = _handed_file.hand_over(memoryview(b"solid x\nendsolid x\n"))
    try:
        assert os.readlink(handed.path).startswith("/memfd:")
    finally:
        os.close(handed.descriptor)


def _random_stl(path, facets):
    rng = np.random.default_rng(7)
    records = np.zeros(facets, dtype=[("facet", "<f4", 12), ("attribute", "<u2")])
    records["facet"] = rng.random((facets, 12), dtype=np.float32)
    with open(path, "wb") as out:
        out.write(b"random".ljust(80, b" ") + struct.pack("<I", facets))
        records.tofile(out)


# Interrupts a load by name and one from bytes a quarter into their time,
# loads again while the abandoned loads still run, and exits with one of
# them still running.
_INTERRUPTED = r"""
import os, signal, sys, threading, time, orvex_stl
path, small = sys.argv[1:]
data = open(path, "rb").read()
started = time.perf_counter()
orvex_stl.load(path, color=False)  # its words are 0: no colour, and no note on stderr
whole = time.perf_counter() - started
for source in (path, data):
    sent = []
    def interrupt():
        time.sleep(whole / 10)
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)
    threading.Thread(target=interrupt).start()
    try:
        orvex_stl.load(source, color=False)
        print("not interrupted")
    except KeyboardInterrupt:
        print(whole, time.perf_counter() - sent[0])
    print(orvex_stl.load(small).faces.shape)
"""


def test_ctrl_c_stops_a_long_load_at_once(examples_dir, tmp_path):
    path = tmp_path / "random.stl"
    _random_stl(path, 1_000_000)
    run = subprocess.run([sys.executable, "-c", _INTERRUPTED, str(path),
                          str(examples_dir / "cube.stl")], capture_output=True, text=True)
    assert run.returncode == 0 and not run.stderr, run.stderr
    lines = run.stdout.splitlines()
    assert lines[1::2] == ["(12, 3)", "(12, 3)"], lines
    for line in lines[0::2]:
        whole, waited = map(float, line.split())
        # Honoured well before the load could have ended (nine tenths of it
        # were left); the margin is wide because the machine may be busy.
        assert waited < whole / 2, (whole, waited)
