#pragma once

#include "tools/orvex-stl/output/OutputDestination.h"

#include <string>

namespace OrvexTool {

// Throws std::runtime_error ("refusing to VERB 'INPUT' over itself") when
// the output would replace the input file: the file the output leads to
// (its links followed) is the input, by device and inode. Paths that differ
// as text may name one file (a hard link, "sub/../in.stl"), and paths that
// look alike may name two ("link/../in.stl", where link leads elsewhere).
void RefuseInputAsOutput(std::string const& inputPath, OutputDestination const& output,
                         char const* verb);

} // namespace OrvexTool
