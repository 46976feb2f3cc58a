#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace OrvexTool {

// One pixel: 8 bits per channel, alpha not premultiplied.
struct Rgba8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  bool operator==(Rgba8 const& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

// width x height pixels, row by row from the top.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;

  Rgba8 const& At(int column, int row) const {
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
  }
};

// A point in pixel units: x to the right and y up from the image's lower-left
// corner, z towards the viewer.
using ViewPoint = std::array<double, 3>;

// Draws triangles, projected orthographically along z, into an image with a
// transparent background and a depth buffer.
//
// Shading is flat and comes from the triangle's own winding: seen
// counter-clockwise (its front towards the viewer) it is lit by a fixed light
// from the upper left front, between kAmbientShade and full colour; seen
// clockwise (its back towards the viewer, which on a closed mesh means it is
// wound the wrong way) it gets kBackShade, darker than any front.
//
// A pixel is covered when its centre lies inside the triangle; a centre on an
// edge belongs to the triangle whose left or top edge it is, so triangles
// sharing an edge cover each pixel once. Corners are snapped to 1/256 pixel
// and edges evaluated exactly in integers. Triangles with a corner that is
// not finite or lies more than kMaxCoordinate pixels from the origin, or
// without area on screen, cover nothing.
//
// Opaque triangles (alpha 255) are drawn at once: the nearest wins, the first
// drawn on a tie. Translucent ones are kept, and Finish blends them over the
// opaque picture from back to front (by the depth of their centroid, ties in
// drawing order) where no opaque triangle is nearer. Alpha 0 draws nothing.
// The same triangles in the same order give the same pixels.
class Rasterizer {
public:
  static constexpr double kAmbientShade = 0.3;
  static constexpr double kBackShade = 0.15;
  static constexpr double kMaxCoordinate = 1 << 20;

  // Both sides between 1 and 65536.
  Rasterizer(int width, int height);

  void DrawTriangle(ViewPoint const& a, ViewPoint const& b, ViewPoint const& c, Rgba8 color);

  // Takes over what a rasterizer of the same size drew from the triangles
  // that follow this one's: afterwards this one holds what one rasterizer
  // drawing all of them in that order would hold. `later` is left empty.
  // Throws std::invalid_argument when the sizes differ.
  void Absorb(Rasterizer&& later);

  // Blends the translucent triangles and hands over the picture; the
  // rasterizer is empty afterwards.
  RgbaImage Finish();

private:
  struct SnappedTriangle {
    std::array<std::int64_t, 3> x; // counter-clockwise on screen
    std::array<std::int64_t, 3> y;
    std::array<double, 3> z;
    std::int64_t doubleArea = 0;
  };
  // The pixels whose centres lie within the triangle's bounding box.
  struct PixelRange {
    std::int64_t firstColumn = 0;
    std::int64_t lastColumn = -1;
    std::int64_t firstLine = 0; // counted from the bottom
    std::int64_t lastLine = -1;
  };
  struct TranslucentTriangle {
    SnappedTriangle triangle;
    PixelRange range;
    Rgba8 color;
    double depth = 0.0;
  };
  enum class Coverage { Opaque, Blend };

  bool Covers(SnappedTriangle const& triangle, PixelRange& range) const;
  void Fill(SnappedTriangle const& triangle, PixelRange const& range, Rgba8 color,
            Coverage coverage);

  RgbaImage image_;
  std::vector<float> depth_;
  std::vector<TranslucentTriangle> translucent_;
};

} // namespace OrvexTool
