/*
 * Draws shaded triangles into an image with a depth per pixel, where a greater depth is nearer to
 * the viewer. Corners are snapped to whole 1/256 pixels, so coverage is decided in exact integer
 * arithmetic. Opaque triangles are filled at once; translucent ones are only collected, and Finish
 * blends them from far to near once all opaque depths are known. Rasterizers that drew consecutive
 * parts of a mesh can be merged with Absorb, in drawing order and before Finish, which gives the
 * image away and ends the object's use.
 */
#include "tools/orvex-stl/geometry/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace OrvexTool {

namespace {

constexpr std::int64_t kSubpixels = 256;
// Pixel centres lie half a pixel in: column 0 has its centre at 128, column 1 at 384.
constexpr std::int64_t kHalfPixel = kSubpixels / 2;
// Makes every scaled coordinate positive, so that truncation rounds down.
constexpr std::int64_t kSnapBias = std::int64_t{1} << 30;

// The light comes from the upper left and mostly from the viewer, along
// (-1, 2, 6), normalised by its length sqrt(1 + 4 + 36) = sqrt(41), written
// out because std::sqrt is not constexpr (the literal is the double nearest
// sqrt(41)).
constexpr double kLightLength = 6.4031242374328485;
static_assert(kLightLength * kLightLength > 41 - 1e-13 && kLightLength * kLightLength < 41 + 1e-13,
              "kLightLength is the length of (-1, 2, 6)");
constexpr double kLightX = -1.0 / kLightLength;
constexpr double kLightY = 2.0 / kLightLength;
constexpr double kLightZ = 6.0 / kLightLength;

// Integer division cuts toward zero, which is wrong for negative values: -1 / 256 gives 0, and as
// 0 > -1 the result is lowered to -1. The divisor must be positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// Nearest 1/256 pixel, halves up; |v| is at most kMaxCoordinate.
std::int64_t Snap(double v) {
  // For v = -0.3 the scaled value is -76.8; with bias and half added it truncates to the bias less
  // 77, so the result is -77.
  return static_cast<std::int64_t>(v * kSubpixels + (static_cast<double>(kSnapBias) + 0.5)) -
         kSnapBias;
}

// Rounds halves up; the value must lie between 0 and 255, since nothing is clamped here.
std::uint8_t RoundToByte(double value) { return static_cast<std::uint8_t>(value + 0.5); }

// Guards Snap, whose bias and integer conversion hold only for limited coordinates. The depth is
// tested too, which keeps NaN out of the interpolation.
bool Snappable(ViewPoint const& p) {
  for (double v : p)
    if (!(std::fabs(v) <= Rasterizer::kMaxCoordinate))
      return false; // also false for NaN
  return true;
}

// The cross product of two sides gives the normal, and its cosine with the light sets the
// brightness above the ambient part. A triangle square to the view has the normal (0, 0, 1) and
// gets 6 / 6.403, about 0.937, of the light. A zero normal gets ambient light only.
double FrontShade(ViewPoint const& a, ViewPoint const& b, ViewPoint const& c) {
  double const ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  double const vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  double const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  double const length = std::sqrt(nx * nx + ny * ny + nz * nz);
  double lit = length > 0 ? (nx * kLightX + ny * kLightY + nz * kLightZ) / length : 0.0;
  lit = std::clamp(lit, 0.0, 1.0);
  return Rasterizer::kAmbientShade + (1.0 - Rasterizer::kAmbientShade) * lit;
}

Rgba8 Shaded(Rgba8 color, double shade) {
  auto scale = [shade](std::uint8_t channel) { return RoundToByte(channel * shade); };
  return {scale(color.red), scale(color.green), scale(color.blue), color.alpha};
}

// Source over destination, both with straight alpha.
Rgba8 BlendOver(Rgba8 source, Rgba8 destination) {
  // With alpha 51 (0.2), a red of 200 over an opaque 100 gives 200 * 0.2 + 100 * 0.8 = 120. The
  // division needs a source alpha above 0, which holds because DrawTriangle drops fully
  // transparent triangles.
  double const sourceAlpha = source.alpha / 255.0;
  double const destinationWeight = destination.alpha / 255.0 * (1.0 - sourceAlpha);
  double const alpha = sourceAlpha + destinationWeight;
  auto mix = [&](std::uint8_t s, std::uint8_t d) {
    return static_cast<std::uint8_t>(
        std::lround((s * sourceAlpha + d * destinationWeight) / alpha));
  };
  return {mix(source.red, destination.red), mix(source.green, destination.green),
          mix(source.blue, destination.blue), RoundToByte(alpha * 255.0)};
}

} // namespace

Rasterizer::Rasterizer(int width, int height) {
  if (width < 1 || height < 1 || width > 65536 || height > 65536)
    throw std::invalid_argument("image sides must be between 1 and 65536 pixels");
  image_.width = width;
  image_.height = height;
  // Widened before multiplying: 65536 x 65536 pixels would overflow an int.
  std::size_t const pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image_.pixels.assign(pixelCount, Rgba8{});
  // Minus infinity is farther than any finite depth, so the first triangle on a pixel passes the
  // depth test.
  depth_.assign(pixelCount, -std::numeric_limits<float>::infinity());
}

void Rasterizer::DrawTriangle(ViewPoint const& a, ViewPoint const& b, ViewPoint const& c,
                              Rgba8 color) {
  if (color.alpha == 0 || !Snappable(a) || !Snappable(b) || !Snappable(c))
    return;
  SnappedTriangle t;
  ViewPoint const* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    t.x[i] = Snap((*corners[i])[0]);
    t.y[i] = Snap((*corners[i])[1]);
    t.z[i] = (*corners[i])[2];
  }
  // Exact, as the corners are integers by now. Positive means counter-clockwise with y pointing
  // up: (0, 0), (256, 0), (0, 256) gives 65536. Slivers that snapping flattened give 0 and are
  // dropped.
  t.doubleArea = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
  if (t.doubleArea == 0)
    return;
  bool const facesViewer = t.doubleArea > 0;
  // Fill expects a positive area with edge values that are positive inside, so a triangle seen
  // from behind has two corners swapped, each with its depth.
  if (!facesViewer) {
    std::swap(t.x[1], t.x[2]);
    std::swap(t.y[1], t.y[2]);
    std::swap(t.z[1], t.z[2]);
    t.doubleArea = -t.doubleArea;
  }
  PixelRange range;
  if (!Covers(t, range))
    return; // most triangles of a large mesh cover no pixel centre
  Rgba8 const shaded = Shaded(color, facesViewer ? FrontShade(a, b, c) : kBackShade);
  if (shaded.alpha == 255) {
    Fill(t, range, shaded, Coverage::Opaque);
  } else {
    // The mean corner depth is the sort key for Finish; the range is stored so that it need not be
    // computed again.
    translucent_.push_back({t, range, shaded, (t.z[0] + t.z[1] + t.z[2]) / 3});
  }
}

// Finds the pixels whose centres lie in the triangle's bounding box, cut to the image, and returns
// false when there are none. From x = 129 to 383 the first column is 1 and the last 0: the box
// fits between the centres 128 and 384. True does not promise a covered pixel; Fill still tests
// each one.
bool Rasterizer::Covers(SnappedTriangle const& t, PixelRange& range) const {
  // The first pixel centre at or after the lowest coordinate, the last at or
  // before the highest.
  auto first = [](std::int64_t low) { return -FloorDiv(kHalfPixel - low, kSubpixels); };
  auto last = [](std::int64_t high) { return FloorDiv(high - kHalfPixel, kSubpixels); };
  range.firstColumn = std::max<std::int64_t>(0, first(std::min({t.x[0], t.x[1], t.x[2]})));
  range.lastColumn =
      std::min<std::int64_t>(image_.width - 1, last(std::max({t.x[0], t.x[1], t.x[2]})));
  range.firstLine = std::max<std::int64_t>(0, first(std::min({t.y[0], t.y[1], t.y[2]})));
  range.lastLine =
      std::min<std::int64_t>(image_.height - 1, last(std::max({t.y[0], t.y[1], t.y[2]})));
  return range.firstColumn <= range.lastColumn && range.firstLine <= range.lastLine;
}

void Rasterizer::Fill(SnappedTriangle const& t, PixelRange const& range, Rgba8 color,
                      Coverage coverage) {
  std::int64_t const firstColumn = range.firstColumn, lastColumn = range.lastColumn;
  std::int64_t const firstLine = range.firstLine, lastLine = range.lastLine;

  // Edge i runs from corner i+1 to corner i+2, opposite corner i; its value
  // at a point is twice the area of the triangle it makes with the point, so
  // value / doubleArea is corner i's weight there.
  std::int64_t stepX[3], stepY[3], rowStart[3], minValue[3];
  std::int64_t const px = firstColumn * kSubpixels + kHalfPixel;
  std::int64_t const py = firstLine * kSubpixels + kHalfPixel;
  for (int i = 0; i < 3; ++i) {
    int const from = (i + 1) % 3, to = (i + 2) % 3;
    std::int64_t const dx = t.x[to] - t.x[from], dy = t.y[to] - t.y[from];
    // The edge value is linear in the point, so one pixel to the right adds a constant and the
    // loops need no multiplication for it.
    stepX[i] = -dy * kSubpixels;
    stepY[i] = dx * kSubpixels;
    rowStart[i] = dx * (py - t.y[from]) - dy * (px - t.x[from]);
    // A centre exactly on an edge shared by two triangles side by side must be drawn once. They
    // run along the edge in opposite directions, so just one sees it as top or left and accepts 0;
    // the other needs at least 1, the next integer.
    bool const topOrLeft = dy < 0 || (dy == 0 && dx < 0);
    minValue[i] = topOrLeft ? 0 : 1;
  }
  double const inverseArea = 1.0 / static_cast<double>(t.doubleArea);

  for (std::int64_t line = firstLine; line <= lastLine; ++line) {
    std::int64_t e[3] = {rowStart[0], rowStart[1], rowStart[2]};
    std::size_t index = static_cast<std::size_t>(image_.height - 1 - line) *
                            static_cast<std::size_t>(image_.width) +
                        static_cast<std::size_t>(firstColumn);
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column, ++index) {
      if (e[0] >= minValue[0] && e[1] >= minValue[1] && e[2] >= minValue[2]) {
        double const z = (static_cast<double>(e[0]) * t.z[0] + static_cast<double>(e[1]) * t.z[1] +
                          static_cast<double>(e[2]) * t.z[2]) *
                         inverseArea;
        float const depth = static_cast<float>(z);
        // Strictly nearer, so at equal depth the earlier triangle stays. Absorb has to use the
        // same rule.
        if (depth > depth_[index]) {
          if (coverage == Coverage::Opaque) {
            depth_[index] = depth;
            image_.pixels[index] = color;
          } else {
            // The depth is left alone: translucent triangles are hidden by opaque ones only, and
            // their order among themselves comes from the sort.
            image_.pixels[index] = BlendOver(color, image_.pixels[index]);
          }
        }
      }
      for (int i = 0; i < 3; ++i)
        e[i] += stepX[i];
    }
    for (int i = 0; i < 3; ++i)
      rowStart[i] += stepY[i];
  }
}

// The argument must hold triangles that come after those drawn here, or ties would go to the wrong
// one.
void Rasterizer::Absorb(Rasterizer&& later) {
  if (later.image_.width != image_.width || later.image_.height != image_.height ||
      later.depth_.size() != depth_.size())
    throw std::invalid_argument("only a rasterizer of the same size can be absorbed");
  // The later triangle wins only where it is nearer: ties stay with the earlier.
  for (std::size_t i = 0; i < depth_.size(); ++i) {
    if (later.depth_[i] > depth_[i]) {
      depth_[i] = later.depth_[i];
      image_.pixels[i] = later.image_.pixels[i];
    }
  }
  // Appending keeps the drawing order, on which the stable sort in Finish relies for equal depths.
  translucent_.insert(translucent_.end(), later.translucent_.begin(), later.translucent_.end());
  later.image_ = RgbaImage{};
  // Swapping with an empty vector frees the memory now, where clear() would keep the capacity.
  std::vector<float>().swap(later.depth_);
  std::vector<TranslucentTriangle>().swap(later.translucent_);
}

RgbaImage Rasterizer::Finish() {
  // Ascending depth puts the farthest first, so that nearer triangles are blended over it.
  std::stable_sort(
      translucent_.begin(), translucent_.end(),
      [](TranslucentTriangle const& p, TranslucentTriangle const& q) { return p.depth < q.depth; });
  for (TranslucentTriangle const& t : translucent_)
    Fill(t.triangle, t.range, t.color, Coverage::Blend);
  std::vector<TranslucentTriangle>().swap(translucent_);
  std::vector<float>().swap(depth_);
  return std::move(image_);
}

} // namespace OrvexTool
