#pragma once

#include "tools/orvex-stl/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Loads command.inputPath and writes its welded mesh to command.outputPath,
// as PLY or OBJ by the output's extension (case ignored); an OBJ of a mesh
// with styles gets a .mtl of the same stem beside it. Every file appears
// whole or not at all (AtomicOutputFile). Prints one line naming what was
// written. Throws std::runtime_error, before anything is written, for an
// unknown extension, an output that is the input file, or an input that
// yields no mesh; and when an output cannot be written.
void RunExport(ToolCommand const& command, std::ostream& out);

} // namespace OrvexTool
