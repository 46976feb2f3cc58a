#pragma once

#include "tools/orvex-stl/commands/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Loads command.inputPath and writes a picture of its welded mesh to
// command.outputPath as a square PNG of command.imageSide pixels, seen from
// command.view and fitted to the box of the finite vertices. Each polygon is
// drawn in its style's diffuse colour (alpha kept), or neutral grey when the
// mesh has no styles, on a transparent background. Polygons with a corner
// that is not finite, and degenerate ones (fewer than three corners, a vertex
// used twice, or an area that is not greater than zero), are skipped. The file
// appears whole or not at all and keeps what was set on a file it replaces
// (AtomicOutputFile). Prints one line naming what was written, a "note:"
// line for each of the file's notes, then the colour setting's note or hints
// (ApplyColorSetting, which decides the colours), and returns 0. An
// input that yields no mesh (its reason found as NoMeshReport finds it), a
// mesh without polygons and one without a finite vertex get their reason on
// `err`, nothing is written, and the result is 1. Throws
// std::runtime_error, before anything is written, for an output that is not
// .png, is the input file or may not be written (OutputDestination;
// command.force replaces a write-protected one), and when the output cannot
// be written.
int RunRender(ToolCommand const& command, std::ostream& out, std::ostream& err);

} // namespace OrvexTool
