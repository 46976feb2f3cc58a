#pragma once

#include <pybind11/pybind11.h>

namespace OrvexPython {

// Adds "file_facts" to the native module: what the plug-in's mesh leaves
// out of a file (a binary file's header and attribute words, an ASCII
// file's solid names), from the reader's own read of it through the
// diagnosis library, with the interpreter lock released.
void DefineFileFacts(pybind11::module_& module);

} // namespace OrvexPython
