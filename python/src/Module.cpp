// The native half of the orvex_stl package: one function that loads a file
// through the producer, interruptibly and with the interpreter lock released,
// and hands the arrays to numpy without copying them. orvex_stl/__init__.py
// turns its result into a Mesh or the exception a Python user expects.
#include "python/src/FileFacts.h"
#include "python/src/InterruptibleLoad.h"
#include "python/src/MeshArrays.h"
#include "python/src/MeshOfArrays.h"
#include "python/src/SurveyFunctions.h"
#include "tools/diagnosis/NoMeshDiagnosis.h"
#include "tools/host/OutOfMemory.h"
#include "tools/host/TruncatedMappingGuard.h"
#include "tools/host/UnitNames.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <exception>
#include <memory>
#include <utility>

namespace py = pybind11;

namespace {

// A read-only (rows, columns) array over the storage of a vector of rows:
// the vector moves into a capsule that the array keeps alive and frees with
// it.
template <typename Row, typename T>
py::array ReadOnlyArray(std::vector<Row>&& rows, std::size_t columns, T const* first) {
  auto owner = std::make_unique<std::vector<Row>>(std::move(rows));
  std::size_t const rowCount = owner->size() * sizeof(Row) / sizeof(T) / columns;
  py::capsule base(owner.get(), [](void* p) { delete static_cast<std::vector<Row>*>(p); });
  owner.release();
  py::array_t<T> array({rowCount, columns}, first, base);
  array.attr("setflags")(py::arg("write") = false);
  return std::move(array);
}

// Flat values, columns to a row.
template <typename T> py::array ReadOnlyArray(std::vector<T>&& values, std::size_t columns) {
  T const* first = values.data();
  return ReadOnlyArray(std::move(values), columns, first);
}

// Points, one row each; std::array<float, 3> holds its three floats with no
// padding, so the vector's storage is the (n, 3) array.
py::array ReadOnlyArray(std::vector<std::array<float, 3>>&& points) {
  static_assert(sizeof(std::array<float, 3>) == 3 * sizeof(float));
  float const* first = points.empty() ? nullptr : points.front().data();
  return ReadOnlyArray(std::move(points), 3, first);
}

py::object OptionalText(std::optional<std::string> const& text) {
  return text ? py::object(py::str(*text)) : py::object(py::none());
}

// Returns (ids, unit, vertices, normals, faces, face_normals, face_colors,
// styles, no_mesh, color_note): ids is (root, file, part, mesh) with None
// for what is absent; face_colors is None without styles; styles is a list
// of (id, (r, g, b, a)); no_mesh is None, or (cause, reason) when the file
// gave no mesh; color_note is None or the line that says why colours were
// left out. color is "auto", "on" or "off". descriptor and remove_when_done
// hand over a file made only for this load (see HandedFile).
py::tuple Load(std::string const& utf8Path, std::string const& color, std::int32_t colorSchema,
               std::int32_t unitType, int descriptor, bool removeWhenDone) {
  OrvexHost::ColorSetting setting = OrvexHost::ColorSetting::Auto;
  if (color == "on")
    setting = OrvexHost::ColorSetting::On;
  else if (color == "off")
    setting = OrvexHost::ColorSetting::Off;
  else if (color != "auto")
    throw py::value_error("color must be 'auto', 'on' or 'off', not '" + color + "'");
  OrvexPython::LoadOutcome outcome = OrvexPython::LoadInterruptibly(
      utf8Path, {setting, colorSchema, unitType}, {descriptor, removeWhenDone});
  OrvexPython::MeshArrays& arrays = outcome.arrays;
  std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& noMesh = outcome.noMesh;
  if (outcome.fileShrank)
    return py::make_tuple(py::none(), py::none(), py::none(), py::none(), py::none(), py::none(),
                          py::none(), py::list(),
                          py::make_tuple("changed-while-read", OrvexHost::kFileChangedWhileRead),
                          py::none());

  py::tuple ids = py::make_tuple(arrays.rootId, arrays.fileId, OptionalText(arrays.partId),
                                 OptionalText(arrays.meshId));
  py::object unit = arrays.unit ? py::object(py::int_(*arrays.unit)) : py::object(py::none());
  OrvexHost::MeshData& mesh = arrays.mesh;
  py::list styles;
  for (OrvexHost::PaletteEntry const& entry : mesh.palette)
    styles.append(
        py::make_tuple(entry.styleId, py::make_tuple(entry.color.Red(), entry.color.Green(),
                                                     entry.color.Blue(), entry.color.Alpha())));
  py::object faceColors = py::none();
  if (!mesh.palette.empty()) {
    static_assert(sizeof(std::array<std::uint8_t, 4>) == 4);
    std::uint8_t const* first =
        mesh.polygonColors.empty() ? nullptr : mesh.polygonColors.front().data();
    faceColors = ReadOnlyArray(std::move(mesh.polygonColors), 4, first);
  }
  py::object diagnosis = py::none();
  if (noMesh && OrvexHost::IsOutOfMemory(*noMesh, utf8Path))
    diagnosis = py::make_tuple("out-of-memory", OrvexHost::OutOfMemoryReason(utf8Path));
  else if (noMesh)
    diagnosis = py::make_tuple(OrvexDiagnosis::NoMeshCauseName(noMesh->cause), noMesh->reason);
  return py::make_tuple(ids, unit, ReadOnlyArray(std::move(mesh.vertices)),
                        ReadOnlyArray(std::move(mesh.normals)),
                        ReadOnlyArray(std::move(mesh.vertexIndices), 3),
                        ReadOnlyArray(std::move(mesh.normalIndices), 3), faceColors, styles,
                        diagnosis, OptionalText(arrays.colorNote));
}

// The name of a unit code, or None for a code that names no unit.
py::object UnitName(std::int32_t code) {
  const char* name = OrvexHost::UnitNameOf(code);
  return name != nullptr ? py::object(py::str(name)) : py::object(py::none());
}

py::str UnitCodes() { return OrvexHost::UnitCodeList(); }

} // namespace

PYBIND11_MODULE(_native, module) {
  module.doc() = "Loads STL files through the orvex_stl_producer plug-in; use orvex_stl.load.";
  module.def("load", &Load, py::arg("path"), py::arg("color"), py::arg("schema"), py::arg("unit"),
             py::arg("descriptor") = -1, py::arg("remove_when_done") = false,
             "Loads one file; see orvex_stl.load for the public form.");
  module.def("unit_name", &UnitName, py::arg("code"), "The unit's name, or None.");
  module.def("unit_codes", &UnitCodes, "The unit codes, as a list for messages.");
  OrvexPython::DefineMeshOfArrays(module);
  OrvexPython::DefineFileFacts(module);
  OrvexPython::DefineSurveyFunctions(module);
}
