/*
 * Encodes an RGBA image as an 8-bit PNG through libpng, writing to a C++ stream. WritePng prepares
 * the row pointers and a WriteContext, and Encode drives libpng, whose callbacks reach the stream
 * and the error text through that context. A libpng error jumps back into Encode, which returns
 * false, and WritePng turns that into an exception.
 */
#include "tools/orvex-stl/output/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvexTool {

namespace {

// The message starts all zero and copies stop one byte short of its end, so it stays terminated.
struct WriteContext {
  std::ostream* out = nullptr;
  char message[256] = {};
};

// png_error does not return: it ends in KeepError, which jumps out past this frame.
extern "C" void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
  context->out->write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(length));
  if (!*context->out)
    png_error(png, "the write failed");
}

extern "C" void FlushBytes(png_structp png) {
  auto* context = static_cast<WriteContext*>(png_get_io_ptr(png));
  context->out->flush();
}

// libpng requires that an error handler never return. The text is copied first, so that it
// outlives the jump.
extern "C" void KeepError(png_structp png, png_const_charp message) {
  auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
  std::strncpy(context->message, message, sizeof context->message - 1);
  png_longjmp(png, 1);
}

extern "C" void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing here may need a destructor:
// the caller owns every object with one. Returns false with context.message
// set on failure.
bool Encode(png_uint_32 width, png_uint_32 height, png_bytepp rows, WriteContext* context) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, context, KeepError, IgnoreWarning);
  if (png == nullptr) {
    std::strncpy(context->message, "out of memory", sizeof context->message - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A jump lands here with setjmp returning non-zero. Both png and info are set before setjmp and
  // not changed until cleanup, so their values still hold after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info == nullptr ? nullptr : &info);
    if (context->message[0] == '\0')
      std::strncpy(context->message, "out of memory", sizeof context->message - 1);
    return false;
  }
  png_set_write_fn(png, context, WriteBytes, FlushBytes);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

void WritePng(RgbaImage const& image, std::ostream& out) {
  static_assert(sizeof(Rgba8) == 4, "pixels are packed RGBA bytes");
  // Rows point into the image itself: at width 100, row 2 starts at pixel 200. The pixels must
  // therefore hold width times height entries.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int row = 0; row < image.height; ++row)
    rows[static_cast<std::size_t>(row)] = reinterpret_cast<png_bytep>(
        const_cast<Rgba8*>(image.pixels.data() +
                           static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width)));
  WriteContext context;
  context.out = &out;
  if (!Encode(static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
              rows.data(), &context))
    throw std::runtime_error(std::string("cannot encode the PNG: ") + context.message);
}

} // namespace OrvexTool
