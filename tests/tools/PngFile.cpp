/*
 * Reads a PNG in two libpng steps: the header gives the size of the pixel buffer, then the decode
 * fills it.
 */
#include "tests/tools/PngFile.h"

#include <png.h>

#include <stdexcept>

namespace OrvexToolTest {

OrvexTool::RgbaImage ReadPng(std::string const& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  // Replaces the file's own format, set by the begin call, so the finish call converts to RGBA.
  png.format = PNG_FORMAT_RGBA;
  OrvexTool::RgbaImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0.
  image.pixels.resize(std::size_t{png.width} * png.height);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path + ": " + png.message);
  return image;
}

} // namespace OrvexToolTest
