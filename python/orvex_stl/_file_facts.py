"""What the plug-in's mesh leaves out of a file (a binary file's header and
attribute words, an ASCII file's solid names), read on first use from the
bytes the Mesh was loaded from by the reader's own read through the
diagnosis library: never by a parser of the module's own.

A path load remembers the file's size, modification time and identity, and
reads the file again only while they are unchanged; a load from memory
keeps the bytes (the very object for bytes, a copy of anything mutable or
read from a file object) until the facts are read, then lets them go."""

import os
from typing import NamedTuple, Optional, Tuple

from . import _handed_file, _native


class FileFacts(NamedTuple):
    header: Optional[bytes]
    attribute_words: object  # (P,) uint16 array, or None
    solid_names: Optional[Tuple[str, ...]]


def _stamp(path):
    status = os.stat(path)
    return (status.st_size, status.st_mtime_ns, status.st_ino, status.st_dev)


def _changed(path):
    return OSError(f"the file changed since it was loaded: {path!r}; load it again to read its "
                   f"header, attribute words or solid names")


def _facts_of(path, face_count, shown):
    status, form, header, words, names = _native.file_facts(path)
    if status != "read":
        raise _changed(shown)
    if form == "binary" and len(words) != face_count:
        raise RuntimeError(f"{shown!r}: the read gave {len(words)} attribute words for "
                           f"{face_count} faces")
    return FileFacts(header, words, tuple(names) if names is not None else None)


class PathSource(NamedTuple):
    """A file loaded by name, as it was when the load began."""
    path: str
    stamp: tuple

    @classmethod
    def of(cls, path):
        try:
            return cls(path, _stamp(path))
        except OSError:
            return None  # the load fails too

    def read(self, face_count):
        def unchanged():
            try:
                return _stamp(self.path) == self.stamp
            except OSError:
                return False
        if not unchanged():
            raise _changed(self.path)
        facts = _facts_of(self.path, face_count, self.path)
        if not unchanged():  # it changed while it was read
            raise _changed(self.path)
        return facts


class BytesSource(NamedTuple):
    """Content loaded from memory, kept as bytes."""
    data: bytes
    name: str

    def read(self, face_count):
        handed = _handed_file.hand_over(memoryview(self.data))
        try:
            return _facts_of(handed.path, face_count, self.name)
        finally:
            if handed.descriptor >= 0:
                os.close(handed.descriptor)
            if handed.remove_when_done:
                os.unlink(handed.path)
