#include "python/src/FileFacts.h"

#include "tools/diagnosis/StlScan.h"
#include "tools/host/TruncatedMappingGuard.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <pybind11/numpy.h>

#include <algorithm>
#include <optional>
#include <string>

namespace py = pybind11;

namespace OrvexPython {

namespace {

// Returns (status, format, header, attribute_words, solid_names): status is
// "read", "not-opened" or "changed-while-read" (the file shrank under the
// read; nothing else is set then); format is "ascii", "binary" or None; the
// header (bytes) and the words ((P,) uint16) are set for binary files, the
// names (a list of str, undecodable bytes replaced) for ASCII ones, None
// otherwise.
py::tuple FileFacts(std::string const& utf8Path) {
  std::optional<OrvexDiagnosis::StlFileFacts> facts;
  bool shrank = false;
  {
    py::gil_scoped_release released;
    OrvexHost::TruncatedMappingGuard guard;
    facts = OrvexDiagnosis::ReadStlFileFacts(Orvex::UTF16String{Orvex::UTF8String(utf8Path)});
    shrank = guard.FileShrank();
  }
  py::none const none;
  if (shrank)
    return py::make_tuple("changed-while-read", none, none, none, none);
  if (!facts->isOpened)
    return py::make_tuple("not-opened", none, none, none, none);
  if (facts->format == OrvexDiagnosis::StlFormat::Binary) {
    py::array_t<std::uint16_t> words(static_cast<py::ssize_t>(facts->attributeWords.size()));
    std::copy(facts->attributeWords.begin(), facts->attributeWords.end(), words.mutable_data());
    words.attr("setflags")(py::arg("write") = false);
    return py::make_tuple("read", "binary", py::bytes(facts->header), words, none);
  }
  if (facts->format == OrvexDiagnosis::StlFormat::Ascii) {
    py::list names;
    for (std::string const& name : facts->solidNames) {
      PyObject* text =
          PyUnicode_DecodeUTF8(name.data(), static_cast<py::ssize_t>(name.size()), "replace");
      if (text == nullptr)
        throw py::error_already_set();
      names.append(py::reinterpret_steal<py::str>(text));
    }
    return py::make_tuple("read", "ascii", none, none, names);
  }
  return py::make_tuple("read", none, none, none, none);
}

} // namespace

void DefineFileFacts(py::module_& module) {
  module.def("file_facts", &FileFacts, py::arg("path"),
             "(status, format, header, attribute_words, solid_names) of the file.");
}

} // namespace OrvexPython
