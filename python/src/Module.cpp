// The native half of the orvex_stl package: one function that loads a file
// through the producer with the interpreter lock released and hands the
// arrays to numpy without copying them. orvex_stl/__init__.py turns its
// result into a Mesh or the exception a Python user expects.
#include "python/src/MeshArrays.h"
#include "tools/diagnosis/NoMeshDiagnosis.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <exception>
#include <memory>
#include <utility>

namespace py = pybind11;

namespace {

// A read-only (rows, columns) array over the vector's own storage: the
// vector moves into a capsule that the array keeps alive and frees with it.
template <typename T> py::array ReadOnlyArray(std::vector<T>&& values, std::size_t columns) {
  auto owner = std::make_unique<std::vector<T>>(std::move(values));
  std::size_t const rows = owner->size() / columns;
  T* data = owner->data();
  py::capsule base(owner.get(), [](void* p) { delete static_cast<std::vector<T>*>(p); });
  owner.release();
  py::array_t<T> array({rows, columns}, data, base);
  array.attr("setflags")(py::arg("write") = false);
  return std::move(array);
}

py::object OptionalText(std::optional<std::string> const& text) {
  return text ? py::object(py::str(*text)) : py::object(py::none());
}

// Returns (ids, unit, vertices, normals, faces, face_normals, face_colors,
// styles, no_mesh): ids is (root, file, part, mesh) with None for what is
// absent; face_colors is None without styles; styles is a list of
// (id, (r, g, b, a)); no_mesh is None, or (cause, reason) when the file gave
// no mesh.
py::tuple Load(std::string const& utf8Path, bool wantColor, std::int32_t colorSchema,
               std::int32_t unitType) {
  OrvexPython::MeshArrays arrays;
  std::optional<OrvexDiagnosis::NoMeshDiagnosis> noMesh;
  {
    py::gil_scoped_release release;
    arrays = OrvexPython::LoadMeshArrays(utf8Path, {wantColor, colorSchema, unitType});
    if (!arrays.HasMesh())
      noMesh = OrvexDiagnosis::DiagnoseNoMesh(utf8Path);
  }

  py::tuple ids = py::make_tuple(arrays.rootId, arrays.fileId, OptionalText(arrays.partId),
                                 OptionalText(arrays.meshId));
  py::object unit = arrays.unit ? py::object(py::int_(*arrays.unit)) : py::object(py::none());
  py::list styles;
  for (auto const& style : arrays.styles)
    styles.append(py::make_tuple(
        style.id, py::make_tuple(style.rgba[0], style.rgba[1], style.rgba[2], style.rgba[3])));
  py::object faceColors = py::none();
  if (!arrays.styles.empty())
    faceColors = ReadOnlyArray(std::move(arrays.faceColors), 4);
  py::object diagnosis = py::none();
  if (noMesh)
    diagnosis = py::make_tuple(OrvexDiagnosis::NoMeshCauseName(noMesh->cause), noMesh->reason);
  return py::make_tuple(
      ids, unit, ReadOnlyArray(std::move(arrays.vertices), 3),
      ReadOnlyArray(std::move(arrays.normals), 3), ReadOnlyArray(std::move(arrays.faces), 3),
      ReadOnlyArray(std::move(arrays.faceNormals), 3), faceColors, styles, diagnosis);
}

} // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "Loads STL files through the orvex_stl_producer plug-in; use orvex_stl.load.";
  module.def("load", &Load, py::arg("path"), py::arg("color"), py::arg("schema"), py::arg("unit"),
             "Loads one file; see orvex_stl.load for the public form.");
}
