"""A Mesh written as PLY or OBJ by the tool's own writers (the host library's,
reached through the native module), so save() gives the bytes of export."""

import os
import secrets
import stat

from . import _native


def _raise_if_failed(code, path):
    if code != 0:
        raise OSError(code, os.strerror(code), path)


class _ReplacingFile:
    """A file that takes its name only once it is complete: the bytes go to a
    new file beside the final one (created exclusively, with the permissions
    a new file gets under the umask, or the mode of the regular file it
    replaces), which is synced and renamed over the final name by publish().
    Until then, or when writing fails, the final name keeps what it had. A
    name that is a symbolic link is replaced at the link's target; a FIFO or
    device is written directly."""

    def __init__(self, path):
        self.final = os.path.realpath(os.fsdecode(path))
        self.temporary = None
        try:
            existing = os.stat(self.final)
        except FileNotFoundError:
            existing = None
        if existing is not None and not stat.S_ISREG(existing.st_mode):
            self.fd = os.open(self.final, os.O_WRONLY | os.O_CLOEXEC)
            return
        folder, name = os.path.split(self.final)
        while True:
            temporary = os.path.join(folder, f".{name}.{secrets.token_hex(6)}.tmp")
            try:
                self.fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW |
                                  os.O_CLOEXEC, 0o666)
                break
            except FileExistsError:
                continue
        self.temporary = temporary
        if existing is not None:
            os.fchmod(self.fd, stat.S_IMODE(existing.st_mode))

    def finish(self):
        """Syncs the complete file (before any of a set is published)."""
        if self.temporary is not None:
            os.fsync(self.fd)

    def publish(self):
        os.close(self.fd)
        self.fd = -1
        if self.temporary is not None:
            os.replace(self.temporary, self.final)
            self.temporary = None

    def discard(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1
        if self.temporary is not None:
            try:
                os.unlink(self.temporary)
            except OSError:
                pass
            self.temporary = None


def save(mesh, path):
    path = os.fsdecode(os.fspath(path))
    # The format and the OBJ's material file by export's own rule.
    form, material = _native.export_files(os.fsencode(path))
    if form not in ("ply", "obj"):
        raise ValueError(f"cannot save to {path!r}: the file name must end in .ply "
                         f"or .obj (orvex-stl export writes .glb, .gltf and .html too)")
    styles = list(mesh.styles.items())
    mtl_path = None
    if form == "obj" and mesh.face_colors is not None:
        # The OBJ names it.
        mtl_path = os.fsdecode(material)
    files = []
    try:
        out = _ReplacingFile(path)
        files.append(out)
        if form == "ply":
            _raise_if_failed(_native.write_ply(out.fd, mesh.vertices, mesh.faces, styles,
                                               mesh.face_colors), path)
        else:
            mtl = _ReplacingFile(mtl_path) if mtl_path is not None else None
            if mtl is not None:
                files.append(mtl)
            mtl_name = os.fsencode(os.path.basename(mtl_path)) if mtl is not None else b""
            obj_error, mtl_error = _native.write_obj(
                out.fd, mesh.vertices, mesh.faces, mesh.normals, mesh.face_normals, styles,
                mesh.face_colors, mtl_name, mtl.fd if mtl is not None else -1)
            _raise_if_failed(obj_error, path)
            _raise_if_failed(mtl_error, mtl_path)
        # Both files of an OBJ are complete before either takes its name.
        for file in files:
            file.finish()
        for file in reversed(files):
            file.publish()
    finally:
        for file in files:
            file.discard()
