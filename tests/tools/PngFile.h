#pragma once

#include "tools/orvex-stl/geometry/Rasterizer.h"

#include <string>

namespace OrvexToolTest {

// Decodes a PNG file to 8-bit RGBA with libpng; throws std::runtime_error
// with libpng's message when the file is not a readable PNG.
OrvexTool::RgbaImage ReadPng(std::string const& path);

} // namespace OrvexToolTest
