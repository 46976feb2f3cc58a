#pragma once

#include <pybind11/pybind11.h>

namespace OrvexPython {

// Adds the survey's native functions to the module: its columns, the walk
// of paths and folders, and the row of one file (orvex_stl/_survey.py
// schedules and assembles them).
void DefineSurveyFunctions(pybind11::module_& module);

} // namespace OrvexPython
