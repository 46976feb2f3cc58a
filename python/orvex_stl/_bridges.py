"""A Mesh handed to other mesh libraries, each imported only when asked for,
so that orvex_stl needs neither."""

import numpy as np


def _import(module, package):
    import importlib
    try:
        return importlib.import_module(module)
    except ImportError as error:
        raise ImportError(f"{module} is not installed (Debian: apt-get install {package}): "
                          f"{error}") from error


def _colored_corners(mesh):
    """(points, faces, rgba per point) with each corner carrying its face's
    colour: a vertex that faces of different colours share is split into
    one per colour, which libraries with colours per vertex only need."""
    rgba = np.ascontiguousarray(mesh.face_colors).view(np.uint32).reshape(-1)
    keys = (mesh.faces.astype(np.uint64) << np.uint64(32)) | rgba[:, None].astype(np.uint64)
    unique, inverse = np.unique(keys.reshape(-1), return_inverse=True)
    points = mesh.vertices[(unique >> np.uint64(32)).astype(np.intp)]
    colors = (unique & np.uint64(0xFFFFFFFF)).astype(np.uint32).view(np.uint8).reshape(-1, 4)
    return points, inverse.reshape(-1, 3), colors


def to_open3d(mesh):
    o3d = _import("open3d", "python3-open3d")
    if mesh.face_colors is None:
        points, faces, colors = mesh.vertices, mesh.faces, None
    else:
        points, faces, colors = _colored_corners(mesh)
    result = o3d.geometry.TriangleMesh(
        o3d.utility.Vector3dVector(points.astype(np.float64)),
        o3d.utility.Vector3iVector(faces.astype(np.int32)))
    result.triangle_normals = o3d.utility.Vector3dVector(
        mesh.normals[mesh.face_normals[:, 0]].astype(np.float64))
    if colors is not None:
        result.vertex_colors = o3d.utility.Vector3dVector(colors[:, :3] / 255.0)
    return result


def to_meshio(mesh):
    meshio = _import("meshio", "python3-meshio")
    cell_data = {}
    if mesh.face_colors is not None:
        cell_data["face_colors"] = [np.array(mesh.face_colors)]
    return meshio.Mesh(np.array(mesh.vertices), [("triangle", np.array(mesh.faces))],
                       cell_data=cell_data)
