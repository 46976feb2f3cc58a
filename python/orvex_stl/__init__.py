"""Load STL files as welded numpy arrays through the orvex_stl_producer plug-in.

    >>> import orvex_stl
    >>> mesh = orvex_stl.load("examples/colored-box.stl")
    >>> mesh.vertices.shape, mesh.faces.shape
    ((8, 3), (12, 3))
"""

import errno as _errno
import io as _io
import os as _os
import warnings as _warnings
from types import MappingProxyType as _MappingProxyType
from typing import NamedTuple, Optional


def _import_numpy():
    """Imports numpy, which the native module's arrays need. An interpreter
    with the extension ABI the package was built for but no numpy of its own
    (a pyenv or venv CPython beside the system one) gets the numpy the package
    was built against, appended to sys.path so that its own packages win."""
    try:
        import numpy  # noqa: F401
    except ImportError:
        import sys
        import sysconfig
        from ._built_for import NUMPY_PARENT, SOABI
        if sysconfig.get_config_var("SOABI") != SOABI or NUMPY_PARENT in sys.path:
            raise
        sys.path.append(NUMPY_PARENT)
        import numpy  # noqa: F401


try:
    _import_numpy()
    from . import _native
except ImportError as error:
    from ._built_for import INTERPRETER as _INTERPRETER
    import sys as _sys
    raise ImportError(
        f"orvex_stl was built for {_INTERPRETER}; this is {_sys.executable} (Python "
        f"{_sys.version.split()[0]}), where it cannot load: {error}. Run it with the interpreter "
        f"it was built for, or rebuild it with -DPython_EXECUTABLE={_sys.executable} (which "
        f"needs numpy and the Python headers there).") from error

from ._version import __version__  # noqa: E402,F401  (the project's version, from CMake)
from . import _bridges, _file_facts, _handed_file, _mesh_files  # noqa: E402
from ._survey import survey  # noqa: E402,F401

__all__ = ["load", "survey", "Mesh", "Ids", "ColorNote"]


class ColorNote(UserWarning):
    """Warned when load(color="auto") leaves out colours that the file's attribute
    words do not mean (every word 0 without a COLOR= header, or every word one
    padding value); the message is the one line the tool prints for it."""


class Ids(NamedTuple):
    """The ids of the objects the producer built; part and mesh may be None."""

    root: str
    file: str
    part: Optional[str]
    mesh: Optional[str]


class Mesh:
    """One file's welded triangle mesh.

    vertices      (V, 3) float32, the distinct corner positions
    normals       (N, 3) float32, the distinct facet normals
    faces         (P, 3) uint32, vertex indices per face
    face_normals  (P, 3) uint32, normal indices per face
    face_colors   (P, 4) uint8 RGBA per face, or None when the file has no colours
    styles        {style id: (r, g, b, a)} of the styles the faces use
    ids           Ids(root, file, part, mesh); mesh is None for a file without facets
    unit          the length unit code the mesh reports (14: millimetre), or None
    name          the path the file was loaded from, as given
    color_note    why colours were left out under color="auto", or None

    Made on first use from those, once, by the host code of orvex-stl info:

    triangles                  (P, 3, 3) float32, each face's corners: vertices[faces]
    face_normal_vectors        (P, 3) float32, each face's normal from the file
    area                       the surface area, faces with non-finite corners left out
    is_closed                  every edge used as often in one direction as in the
                               other (no hole, consistent orientation)
    volume                     the signed enclosed volume when closed, else None
    open_edge_count            edges used by one face only
    over_shared_edge_count     edges used by more than two faces
    same_direction_edge_count  edges of two faces that run them the same way
    unbalanced_edge_count      edges used more often one way than the other
    degenerate_face_count      faces with finite corners that enclose no area
    non_finite_face_count      faces with a NaN or infinite corner

    Read on first use from the bytes that were loaded, which the plug-in's
    mesh does not keep: the reader's own read of them again, through the
    diagnosis library behind orvex-stl check (its facets are the faces, in
    order):

    header           binary files: the 80 header bytes as stored; else None
    attribute_words  binary files: (P,) uint16, each face's record's last word; else None
    solid_names      ASCII files: the name on each solid line, in file order
                     ("" for none; bytes that are not UTF-8 replaced); else None

    A Mesh loaded by name reads its file again, and raises OSError("the file
    changed since it was loaded: ...") when its size, modification time or
    identity differ from the load's; one loaded from memory keeps the bytes
    until then (bytes themselves, a copy of other content). None of these
    holds a file open.

    The arrays are read-only, made once at load time, and stay valid on their
    own after the Mesh is gone. A Mesh pickles as its arrays, with the header,
    words and names once read (else the path to read them from; content from
    memory is read for them at the pickling).
    """

    __slots__ = ("_name", "_color_note", "_ids", "_unit", "_vertices", "_normals", "_faces",
                 "_face_normals", "_face_colors", "_styles", "_triangles",
                 "_face_normal_vectors", "_measures", "_file_facts")

    def __init__(self, name, color_note, ids, unit, vertices, normals, faces, face_normals,
                 face_colors, styles, file_facts=None):
        self._name = name
        self._color_note = color_note
        self._ids = ids
        self._unit = unit
        self._vertices = vertices
        self._normals = normals
        self._faces = faces
        self._face_normals = face_normals
        self._face_colors = face_colors
        self._styles = styles
        self._triangles = None
        self._face_normal_vectors = None
        self._measures = None
        self._file_facts = file_facts

    name = property(lambda self: self._name)
    color_note = property(lambda self: self._color_note)
    ids = property(lambda self: self._ids)
    unit = property(lambda self: self._unit)
    vertices = property(lambda self: self._vertices)
    normals = property(lambda self: self._normals)
    faces = property(lambda self: self._faces)
    face_normals = property(lambda self: self._face_normals)
    face_colors = property(lambda self: self._face_colors)
    styles = property(lambda self: self._styles)

    @property
    def triangles(self):
        if self._triangles is None:
            self._triangles = _read_only(self._vertices[self._faces])
        return self._triangles

    @property
    def face_normal_vectors(self):
        if self._face_normal_vectors is None:
            # The file gives one normal per facet: its three corners share it.
            self._face_normal_vectors = _read_only(self._normals[self._face_normals[:, 0]])
        return self._face_normal_vectors

    def _measure(self):
        if self._measures is None:
            self._measures = _Measures(*_native.measures(self._vertices, self._faces))
        return self._measures

    area = property(lambda self: self._measure().area)
    is_closed = property(lambda self: self._measure().closed)
    volume = property(lambda self: self._measure().volume if self._measure().closed else None)
    open_edge_count = property(lambda self: self._measure().open_edges)
    over_shared_edge_count = property(lambda self: self._measure().over_shared_edges)
    same_direction_edge_count = property(lambda self: self._measure().same_direction_edges)
    unbalanced_edge_count = property(lambda self: self._measure().unbalanced_edges)
    degenerate_face_count = property(lambda self: self._measure().degenerate)
    non_finite_face_count = property(lambda self: self._measure().non_finite)

    def _facts(self):
        if self._file_facts is None:
            raise ValueError("this Mesh was not loaded from a file, so its header, attribute "
                             "words and solid names are not known")
        if not isinstance(self._file_facts, _file_facts.FileFacts):
            self._file_facts = self._file_facts.read(len(self._faces))
        return self._file_facts

    header = property(lambda self: self._facts().header)
    attribute_words = property(lambda self: self._facts().attribute_words)
    solid_names = property(lambda self: self._facts().solid_names)

    def save(self, path):
        """Write the mesh as orvex-stl export does, chosen by the name's
        extension (any case): .ply, binary PLY with the face colours; .obj,
        OBJ with the normals and, when the faces have colours, a .mtl file of
        the same name beside it. The bytes are those export writes for the
        file loaded with the same options. Each file takes its name only when
        complete, so a failed save leaves an existing file as it was. Raises
        ValueError for another extension, OSError when a file cannot be
        written."""
        _mesh_files.save(self, path)

    def to_open3d(self):
        """An open3d.geometry.TriangleMesh with the file's facet normals as
        triangle normals and, when the faces have colours, those as vertex
        colours (RGB; a vertex shared by faces of different colours is split
        into one per colour). Imports open3d only now."""
        return _bridges.to_open3d(self)

    def to_meshio(self):
        """A meshio.Mesh of triangles; the face colours, when there are any,
        are its cell data "face_colors" ((P, 4) uint8 RGBA). Imports meshio
        only now."""
        return _bridges.to_meshio(self)

    def __reduce__(self):
        # The file facts go along once read, and a path to read them from
        # while it is unchanged; content from memory is read now rather than
        # pickled whole.
        facts = self._file_facts
        if isinstance(facts, _file_facts.BytesSource):
            facts = self._facts()
        return (_restore_mesh, (self._name, self._color_note, tuple(self._ids), self._unit,
                                self._vertices, self._normals, self._faces, self._face_normals,
                                self._face_colors, dict(self._styles), facts))

    def __repr__(self):
        colours = "no colours" if self._face_colors is None else f"{len(self._styles)} styles"
        return (f"<orvex_stl.Mesh {self._name!r}: {len(self._vertices)} vertices, "
                f"{len(self._normals)} normals, {len(self._faces)} faces, {colours}>")


class _Measures(NamedTuple):
    area: float
    closed: bool
    volume: float
    open_edges: int
    over_shared_edges: int
    same_direction_edges: int
    unbalanced_edges: int
    degenerate: int
    non_finite: int


def _read_only(array):
    array.setflags(write=False)
    return array


def _restore_mesh(name, color_note, ids, unit, vertices, normals, faces, face_normals,
                  face_colors, styles, file_facts=None):
    """A pickled Mesh back, its arrays read-only again."""
    words = file_facts.attribute_words if isinstance(file_facts, _file_facts.FileFacts) else None
    for array in (vertices, normals, faces, face_normals, face_colors, words):
        if array is not None:
            array.setflags(write=False)
    return Mesh(name, color_note, Ids(*ids), unit, vertices, normals, faces, face_normals,
                face_colors, _MappingProxyType(dict(styles)), file_facts)


def _shown(path):
    """repr of a name for a message, cut short: a long str is most likely
    file content passed as a name."""
    text = repr(path)
    return text if len(text) <= 100 else f"{text[:60]}... ({len(path)} characters)"


def _utf8_path(path):
    path = _os.fspath(path)
    if isinstance(path, bytes):
        try:
            path = path.decode("utf-8")
        except UnicodeDecodeError:
            raise ValueError(f"the file name is not valid UTF-8, and the plug-in takes UTF-8 "
                             f"names only: {_shown(path)}") from None
    if "\0" in path:
        raise ValueError(f"embedded null character in path: {_shown(path)}")
    try:
        path.encode("utf-8")
    except UnicodeEncodeError:
        # A str made from undecodable bytes (surrogate escapes) cannot reach the plug-in.
        raise ValueError(f"the file name is not valid UTF-8, and the plug-in takes UTF-8 "
                         f"names only: {_shown(path)}") from None
    return path


def _open_errno(path):
    """The errno that opening the path for reading gives now, or None when it
    opens (without blocking on a FIFO)."""
    try:
        descriptor = _os.open(path, _os.O_RDONLY | _os.O_NONBLOCK | getattr(_os, "O_CLOEXEC", 0))
    except OSError as error:
        return error.errno
    _os.close(descriptor)
    return None


# The errno for a cause when opening the file no longer fails (it changed).
_CAUSE_ERRNO = {"missing": _errno.ENOENT, "permission-denied": _errno.EACCES,
                "directory": _errno.EISDIR}


def _no_mesh_error(path, cause, reason, opened_by_name):
    if cause == "out-of-memory":
        return MemoryError(f"{_shown(path)}: {reason}")
    if cause in ("missing", "permission-denied", "directory", "os-error"):
        # OSError(errno, ...) is the subclass that open() raises for that errno.
        code = None
        if cause != "directory" and opened_by_name:
            code = _open_errno(path)
        code = code if code is not None else _CAUSE_ERRNO.get(cause)
        if code is not None and len(path) <= 4096:
            return OSError(code, reason, path)
        if code is not None:  # longer than any path: content passed as a name, cut short
            return OSError(code, f"{reason}: {_shown(path)}")
        return OSError(f"{reason}: {_shown(path)}")
    if cause in ("not-regular-file", "changed-while-read"):
        return OSError(f"{reason}: {_shown(path)}")
    if cause == "empty":
        return ValueError(f"not an STL file: {reason}: {_shown(path)}")
    if cause in ("not-stl", "name-not-utf8"):
        return ValueError(f"{reason}: {_shown(path)}")
    return RuntimeError(f"{reason}: {_shown(path)}")


def _source_name(source):
    """What a message calls data loaded from memory: the file object's name
    when it has one, else the kind of object."""
    name = getattr(source, "name", None)
    if isinstance(name, str) and len(name) <= 200:
        return name
    return f"<{type(source).__name__}>"


def _color_setting(color):
    if isinstance(color, str):
        if color != "auto":
            raise ValueError(f"color must be True, False or 'auto', not {color!r}")
        return "auto"
    return "on" if color else "off"


def _load_options(color, schema, unit):
    """The load options as the native functions take them: (setting, schema, unit)."""
    setting = _color_setting(color)
    if not -2**31 <= int(schema) < 2**31:
        raise ValueError(f"schema must fit in 32 bits, not {schema}")
    if not -2**31 <= int(unit) < 2**31 or _native.unit_name(int(unit)) is None:
        raise ValueError(f"unit must be one of the unit codes {_native.unit_codes()}, not {unit}")
    return (setting, int(schema), int(unit))


def load(source, color="auto", schema=0, unit=14):
    """Load one STL file, ASCII or binary, and return its welded Mesh.

    source  the file: a str or os.PathLike naming it (UTF-8 names only); or
            its content: bytes, bytearray, memoryview or another object with
            the buffer protocol, or a binary file object (readinto or read),
            read from its position to its end
    color   "auto" (default): the binary facet colours as styles, unless the
            attribute words carry none (every word 0 without a COLOR= header,
            or every word one padding value): then no colours, the reason in
            Mesh.color_note and a ColorNote warning; True: the colours exactly
            as the plug-in gives them; False: read without colour
    schema  colour convention of binary files: 0 RGB words with bit 15 clear
            and the COLOR= header; any other value BGR words with bit 15 set
    unit    the length unit code the mesh reports (14: millimetre); one of
            0, 1, 2, 3, 4, 10, 12, 13, 14, 15, else ValueError

    Raises the OSError that open() gives for the path (FileNotFoundError,
    PermissionError, IsADirectoryError, NotADirectoryError, ... with its errno)
    when the file cannot be read, OSError for other files that are not regular
    files, ValueError("not an STL file: ...") when it is not STL, MemoryError
    when memory runs out, TypeError for a source of another kind,
    OSError("the file changed while it was read: ...") when another process
    cut the file short during the load (the interpreter goes on). A readable
    STL file without facets gives an empty Mesh. Content reaches the plug-in
    through an anonymous in-memory file on Linux (a temporary file elsewhere),
    so its Mesh has the arrays of the same file loaded by name, while its ids
    name that file, not one of the user's.

    The interpreter lock is released while the file loads, and Ctrl-C stops
    the wait at once with KeyboardInterrupt: the abandoned load runs to its
    end on a thread of its own and frees what it made.
    """
    options = _load_options(color, schema, unit)
    if isinstance(source, (str, _os.PathLike)):
        name = _os.fspath(source)
        path = _utf8_path(source)
        return _load(path, path, name, options, _handed_file.HandedFile(path, -1, False),
                     _file_facts.PathSource.of(path))
    if isinstance(source, _io.TextIOBase):
        raise TypeError("load() takes a binary file object, not a text one: open the file "
                        "with 'rb'")
    content = _handed_file.data_view(source)
    if content is None and not _handed_file.is_file_object(source):
        raise TypeError(f"load() takes a file name (str or os.PathLike), the file's content "
                        f"(bytes, bytearray, memoryview) or a binary file object, not "
                        f"{type(source).__name__}")
    # The bytes are kept for the file facts: bytes as they are, anything that
    # may change or be read only once as a copy.
    if content is None:
        kept = _handed_file.read_all(source)
        content = memoryview(kept)
    else:
        kept = source if type(source) is bytes else content.tobytes()
    handed = _handed_file.hand_over(content)
    shown_name = _source_name(source)
    return _load(handed.path, shown_name, None, options, handed,
                 _file_facts.BytesSource(kept, shown_name))


def _load(path, shown_name, name, options, handed, file_facts):
    """The load itself; name is the path as the user gave it, None for content."""
    (ids, unit_code, vertices, normals, faces, face_normals, face_colors, styles, no_mesh,
     color_note) = _native.load(path, *options, descriptor=handed.descriptor,
                                remove_when_done=handed.remove_when_done)
    if no_mesh is not None:
        cause, reason = no_mesh
        if cause != "no-facet":
            raise _no_mesh_error(shown_name, cause, reason, name is not None)
    if color_note is not None:
        _warnings.warn(color_note, ColorNote, stacklevel=3)
    return Mesh(name if name is not None else shown_name, color_note, Ids(*ids), unit_code,
                vertices, normals, faces, face_normals, face_colors,
                _MappingProxyType(dict(styles)), file_facts)
