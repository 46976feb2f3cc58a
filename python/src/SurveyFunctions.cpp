#include "python/src/SurveyFunctions.h"

#include "tools/host/StlFileWalk.h"
#include "tools/host/TruncatedMappingGuard.h"
#include "tools/survey/SurveyColumns.h"
#include "tools/survey/SurveyRow.h"

#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace py = pybind11;

namespace OrvexPython {

namespace {

const char* TypeName(OrvexSurvey::ColumnType type) {
  switch (type) {
  case OrvexSurvey::ColumnType::Text:
    return "text";
  case OrvexSurvey::ColumnType::Count:
    return "count";
  case OrvexSurvey::ColumnType::Integer:
    return "integer";
  case OrvexSurvey::ColumnType::Float32:
    return "float32";
  case OrvexSurvey::ColumnType::Float64:
    return "float64";
  case OrvexSurvey::ColumnType::Flag:
    break;
  }
  return "flag";
}

// A file name as os.fsdecode gives it, so that names that are not valid
// UTF-8 come back as the str Python's own file functions use for them.
py::str FileName(std::string const& path) {
  return py::reinterpret_steal<py::str>(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
}

// Other text is UTF-8; a byte that is not becomes U+FFFD.
py::str Text(std::string const& text) {
  PyObject* const decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (decoded == nullptr)
    throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

py::object PythonCell(OrvexSurvey::Cell const& cell) {
  struct Visitor {
    py::object operator()(std::monostate) const { return py::none(); }
    py::object operator()(std::string const& text) const { return Text(text); }
    py::object operator()(std::uint64_t value) const { return py::int_(value); }
    py::object operator()(std::int64_t value) const { return py::int_(value); }
    py::object operator()(float value) const { return py::float_(value); }
    py::object operator()(double value) const { return py::float_(value); }
    py::object operator()(bool value) const { return py::bool_(value); }
  };
  return std::visit(Visitor{}, cell);
}

// (name, type, nullable) of each column, in order.
py::list Columns() {
  py::list columns;
  for (OrvexSurvey::Column const& column : OrvexSurvey::SurveyColumns())
    columns.append(py::make_tuple(column.name, TypeName(column.type), column.nullable));
  return columns;
}

// The files that the paths (bytes, as os.fsencode gives them) name: a list
// of (path, folder_error), folder_error None for a file to read.
py::list Files(std::vector<std::string> const& paths) {
  std::vector<OrvexHost::ListedFile> files;
  {
    py::gil_scoped_release release;
    files = OrvexHost::ListStlFiles(paths);
  }
  py::list listed;
  for (OrvexHost::ListedFile const& file : files)
    listed.append(py::make_tuple(
        py::bytes(file.path), file.folderError ? py::object(Text(*file.folderError)) : py::none()));
  return listed;
}

// One file's row as a tuple in column order; the file is read with the
// interpreter lock released, so threads survey files side by side.
py::tuple Row(std::string const& path, std::optional<std::string> const& folderError,
              std::string const& color, std::int32_t colorSchema, std::int32_t unitType) {
  OrvexHost::LoadSettings settings{OrvexHost::ColorSetting::Auto, colorSchema, unitType};
  if (color == "on")
    settings.color = OrvexHost::ColorSetting::On;
  else if (color == "off")
    settings.color = OrvexHost::ColorSetting::Off;
  else if (color != "auto")
    throw py::value_error("color must be 'auto', 'on' or 'off', not '" + color + "'");
  OrvexSurvey::SurveyRow row;
  {
    py::gil_scoped_release release;
    row = OrvexSurvey::SurveyFile({path, folderError}, settings);
  }
  auto const& columns = OrvexSurvey::SurveyColumns();
  py::tuple cells(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    cells[i] = columns[i].name == "path" ? py::object(FileName(row.path))
                                         : PythonCell(columns[i].cell(row));
  return cells;
}

} // namespace

void DefineSurveyFunctions(py::module_& module) {
  module.def("survey_columns", &Columns, "The survey's columns: (name, type, nullable).");
  module.def("survey_files", &Files, py::arg("paths"),
             "The files that paths and folders name: (path bytes, folder error or None).");
  // Each reading thread holds a TruncatedMappingGuard.
  module.attr("SURVEY_MAX_WORKERS") = OrvexHost::TruncatedMappingGuard::kMaxThreads;
  module.def("survey_row", &Row, py::arg("path"), py::arg("folder_error"), py::arg("color"),
             py::arg("schema"), py::arg("unit"),
             "One file's survey row, in column order; see orvex_stl.survey.");
}

} // namespace OrvexPython
