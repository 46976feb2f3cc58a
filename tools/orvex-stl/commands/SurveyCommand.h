#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Surveys the files and folders of command.inputPaths, command.jobs files
// at once: one row per file (OrvexSurvey::SurveyFile) in the order of the
// files, as CSV (a header line first), as one JSON object per line, or as
// aligned text with a few of the columns. Returns the exit status: 1 when a
// file cannot be read as STL (its row says why; one line on `err` counts
// them) or a folder holds no STL file, 0 otherwise.
int RunSurvey(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool
