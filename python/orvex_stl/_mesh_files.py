"""A Mesh written as PLY or OBJ by the tool's own writers (the host library's,
reached through the native module), so save() gives the bytes of export."""

import os

from . import _native


def _extension(path):
    """The path's extension in ASCII lower case, as export chooses its format."""
    return os.path.splitext(os.fsdecode(path))[1].lower()


def _raise_if_failed(code, path):
    if code != 0:
        raise OSError(code, os.strerror(code), os.fsdecode(path))


def save(mesh, path):
    path = os.fspath(path)
    extension = _extension(path)
    if extension not in (".ply", ".obj"):
        raise ValueError(f"cannot save to {os.fsdecode(path)!r}: the file name must end in .ply "
                         f"or .obj (orvex-stl export writes .glb, .gltf and .html too)")
    styles = list(mesh.styles.items())
    if extension == ".ply":
        with open(path, "wb") as out:
            _raise_if_failed(_native.write_ply(out.fileno(), mesh.vertices, mesh.faces, styles,
                                               mesh.face_colors), path)
        return
    mtl_path = None
    if mesh.face_colors is not None:
        # Beside the OBJ, under its name with .mtl, which the OBJ names.
        mtl_path = os.path.splitext(path)[0] + (b".mtl" if isinstance(path, bytes) else ".mtl")
    with open(path, "wb") as out:
        mtl = open(mtl_path, "wb") if mtl_path is not None else None
        try:
            mtl_name = os.fsdecode(os.path.basename(mtl_path)) if mtl is not None else ""
            obj_error, mtl_error = _native.write_obj(
                out.fileno(), mesh.vertices, mesh.faces, mesh.normals, mesh.face_normals, styles,
                mesh.face_colors, mtl_name, mtl.fileno() if mtl is not None else -1)
        finally:
            if mtl is not None:
                mtl.close()
    _raise_if_failed(obj_error, path)
    _raise_if_failed(mtl_error, mtl_path)
