#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Loads command.inputPath and writes its welded mesh to command.outputPath,
// as PLY or OBJ by the output's extension (case ignored); an OBJ of a mesh
// with styles gets a .mtl of the same stem beside it. Every file appears
// whole or not at all and keeps what was set on a file it replaces
// (AtomicOutputFile). Prints one line naming what was written (what the
// format carries of it) and the colour, a "note:" line for each of the
// files' notes, then the colour setting's note or hints (ApplyColorSetting,
// which decides the colours). A readable STL file without facets is written
// as an empty mesh. An input that cannot be read as STL gets its reason on
// `err`, nothing is written, and the result is 1; otherwise 0. Throws
// std::runtime_error, before anything is written, for an unknown extension,
// an output that is the input file or that may not be written
// (OutputDestination; command.force replaces a write-protected one), and
// when an output cannot be written.
int RunExport(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool
