#pragma once

#include "tools/orvex-stl/geometry/Rasterizer.h"

#include <ostream>

namespace OrvexTool {

// Writes the image as an 8-bit RGBA PNG, non-interlaced, with nothing in it
// that depends on time or place: the same image gives the same bytes.
// Throws std::runtime_error with libpng's message when encoding fails or
// the stream reports a failed write.
void WritePng(RgbaImage const& image, std::ostream& out);

} // namespace OrvexTool
