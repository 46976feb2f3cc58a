"""Data in memory reaches the plug-in, which reads files by name only,
through a file made for the one load: on Linux an anonymous in-memory file
(memfd_create) named by its /proc/self/fd path, so nothing touches a disk;
elsewhere a temporary file, which the load removes as soon as it ends."""

import os
import tempfile
from typing import NamedTuple

# Copied a slice at a time, so that Ctrl-C is honoured during a long copy.
_SLICE = 1 << 24

ANONYMOUS = hasattr(os, "memfd_create") and os.path.isdir("/proc/self/fd")


class HandedFile(NamedTuple):
    path: str
    descriptor: int  # open until the load ends, then closed by it; -1 for none
    remove_when_done: bool


def is_file_object(source):
    return callable(getattr(source, "readinto", None)) or callable(getattr(source, "read", None))


def data_view(source):
    """source as a flat byte view when it has the buffer protocol, else None."""
    try:
        view = memoryview(source)
    except TypeError:
        return None
    if not view.c_contiguous:
        view = memoryview(view.tobytes())
    return view.cast("B")


def _slices_of_view(view):
    for start in range(0, len(view), _SLICE):
        yield view[start:start + _SLICE]


def _slices_of_file(stream):
    readinto = getattr(stream, "readinto", None)
    if callable(readinto):
        buffer = bytearray(_SLICE)
        view = memoryview(buffer)
        while True:
            count = readinto(view)
            if count is None:
                raise ValueError("the file object has no data ready (non-blocking?); "
                                 "pass a blocking binary file object or its bytes")
            if count == 0:
                return
            yield view[:count]
    while True:
        chunk = stream.read(_SLICE)
        if isinstance(chunk, str):
            raise TypeError("the file object gives text; open the file in binary mode ('rb')")
        if chunk is None:
            raise ValueError("the file object has no data ready (non-blocking?); "
                             "pass a blocking binary file object or its bytes")
        if not chunk:
            return
        yield chunk


def read_all(stream):
    """A binary file object's bytes from its position to its end."""
    return b"".join(bytes(data) for data in _slices_of_file(stream))


def _write_all(descriptor, data):
    view = memoryview(data)
    while view:
        view = view[os.write(descriptor, view):]


def hand_over(view_or_stream):
    """A HandedFile holding the bytes of a data_view() or, from its current
    position to its end, a binary file object's."""
    if isinstance(view_or_stream, memoryview):
        slices = _slices_of_view(view_or_stream)
    else:
        slices = _slices_of_file(view_or_stream)
    if ANONYMOUS:
        descriptor = os.memfd_create("orvex_stl", os.MFD_CLOEXEC)
        path, remove = f"/proc/self/fd/{descriptor}", False
    else:
        descriptor, path = tempfile.mkstemp(prefix="orvex_stl-", suffix=".stl")
        remove = True
    try:
        for data in slices:
            _write_all(descriptor, data)
        if remove:
            # The plug-in opens the file by name; it needs no descriptor of ours.
            os.close(descriptor)
            descriptor = -1
    except BaseException:
        if descriptor >= 0:
            os.close(descriptor)
        if remove:
            os.unlink(path)
        raise
    return HandedFile(path, descriptor, remove)
