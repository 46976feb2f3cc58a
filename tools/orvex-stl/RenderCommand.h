#pragma once

#include "tools/orvex-stl/CommandLine.h"

#include <ostream>

namespace OrvexTool {

// Loads command.inputPath and writes a picture of its welded mesh to
// command.outputPath as a square PNG of command.imageSide pixels, seen from
// command.view and fitted to the box of the finite vertices. Each polygon is
// drawn in its style's diffuse colour (alpha kept), or neutral grey when the
// mesh has no styles, on a transparent background. Polygons with a corner
// that is not finite, and degenerate ones (fewer than three corners, a vertex
// used twice, or an area that is not greater than zero), are skipped. The file
// appears whole or not at all (AtomicOutputFile). Prints one line naming
// what was written. Throws std::runtime_error, before anything is written,
// for an output that is not .png or is the input file, and for an input that
// yields no mesh, a mesh without polygons or without a finite vertex; and
// when the output cannot be written.
void RunRender(ToolCommand const& command, std::ostream& out);

} // namespace OrvexTool
