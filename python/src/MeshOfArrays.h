#pragma once

#include <pybind11/pybind11.h>

namespace OrvexPython {

// Adds to the native module what works on a Mesh's numpy arrays through
// the host library, as the tool does on the mesh it reads: "measures" (the
// area, volume and edge counts of info) and "write_ply" / "write_obj" (the
// files of export), and "export_files" (export's choice of format and
// material file by the output's name). The arrays are viewed where they lie, not copied, and
// the interpreter lock is released while the host code runs.
void DefineMeshOfArrays(pybind11::module_& module);

} // namespace OrvexPython
