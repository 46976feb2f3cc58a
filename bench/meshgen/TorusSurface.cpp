/*
 * Builds the whole mesh in the constructor and answers questions about single facets from it
 * afterwards. The constructor splits the quad count into a grid, stores one position per grid
 * point, then shuffles a list of facet codes. Corners decodes one code into three vertex numbers,
 * and Facet turns those into a normal and coordinates. Nothing changes after construction, so
 * facets can be asked for in any order and repeatedly with the same answers.
 */
#include "bench/meshgen/TorusSurface.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace OrvexBench {

namespace {

constexpr double kMajorRadius = 30.0;
constexpr double kMinorRadius = 10.0;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// The factor V of quadCount = U x V closest to a 4:3 grid with V <= U.
std::uint32_t SegmentCountFor(std::uint64_t quadCount) {
  // Stays 0 when no factor from 3 up to the square root exists, as for 10 quads, and the
  // constructor turns that into an exception. For 500000 quads the ideal is about 612.4 and the
  // nearest factor is 625, which gives a grid of 800 x 625.
  std::uint64_t best = 0;
  double const ideal = std::sqrt(static_cast<double>(quadCount) * 3.0 / 4.0);
  for (std::uint64_t v = 3; v * v <= quadCount; ++v) {
    if (quadCount % v != 0)
      continue;
    if (best == 0 ||
        std::fabs(static_cast<double>(v) - ideal) < std::fabs(static_cast<double>(best) - ideal))
      best = v;
  }
  return static_cast<std::uint32_t>(best);
}

} // namespace

TorusSurface::TorusSurface(std::uint64_t facetCount, std::uint64_t seed) {
  // Eighteen facets make the smallest grid, 3 x 3 quads of two triangles. The upper limit keeps 3
  // * vertex, which Position computes in 32 bits, from wrapping round.
  if (facetCount < 18 || facetCount % 2 != 0 || facetCount / 2 > 0xffffffffu / 3)
    throw std::invalid_argument("the facet count must be even, at least 18 and below 2^31");
  std::uint64_t const quadCount = facetCount / 2;
  segmentCount_ = SegmentCountFor(quadCount);
  // The test for 0 must come first, since the second one divides by segmentCount_.
  if (segmentCount_ == 0 || quadCount / segmentCount_ < 3)
    throw std::invalid_argument("half the facet count, " + std::to_string(quadCount) +
                                ", has no factor pair U x V with both at least 3");
  ringCount_ = static_cast<std::uint32_t>(quadCount / segmentCount_);

  positions_.resize(3 * quadCount);
  for (std::uint32_t j = 0; j < segmentCount_; ++j) {
    double const v = kTwoPi * j / segmentCount_;
    double const radius = kMajorRadius + kMinorRadius * std::cos(v);
    double const z = kMinorRadius * std::sin(v);
    for (std::uint32_t i = 0; i < ringCount_; ++i) {
      double const u = kTwoPi * i / ringCount_;
      float* p = &positions_[3 * (static_cast<std::uint64_t>(j) * ringCount_ + i)];
      p[0] = static_cast<float>(radius * std::cos(u));
      p[1] = static_cast<float>(radius * std::sin(u));
      p[2] = static_cast<float>(z);
    }
  }

  // One generator supplies the rotations, then the shuffle, then the colour seed. Adding, dropping
  // or moving a draw changes the files that a given seed produces.
  SplitMix64 random(seed);
  facetOrder_.resize(facetCount);
  for (std::uint64_t t = 0; t < facetCount; ++t)
    facetOrder_[t] = 4 * t + random.Next() % 3;
  // Fisher-Yates; the modulo bias of a 64-bit draw is far below anything
  // that matters for a test mesh.
  for (std::uint64_t i = facetCount - 1; i > 0; --i) {
    std::uint64_t const j = random.Next() % (i + 1);
    std::swap(facetOrder_[i], facetOrder_[j]);
  }
  colorSeed_ = random.Next();
}

// Undoes the packing of facetOrder_. On a 4 x 3 grid, code 30 is triangle 7 with rotation 2: quad
// 3, so i = 3 and j = 0, and i1 wraps to 0. The odd triangle has vertices 3, 4 and 7, which the
// rotation turns into 7, 3, 4.
std::array<std::uint32_t, 3> TorusSurface::Corners(std::uint64_t index) const {
  std::uint64_t const code = facetOrder_[index];
  std::uint64_t const triangle = code / 4;
  unsigned const rotation = static_cast<unsigned>(code % 4);
  std::uint64_t const quad = triangle / 2;
  std::uint32_t const i = static_cast<std::uint32_t>(quad % ringCount_);
  std::uint32_t const j = static_cast<std::uint32_t>(quad / ringCount_);
  std::uint32_t const i1 = (i + 1) % ringCount_;
  std::uint32_t const j1 = (j + 1) % segmentCount_;
  auto vertex = [&](std::uint32_t ii, std::uint32_t jj) { return jj * ringCount_ + ii; };
  // Counter-clockwise seen from outside: +u then +v.
  std::array<std::uint32_t, 3> corners =
      triangle % 2 == 0 ? std::array<std::uint32_t, 3>{vertex(i, j), vertex(i1, j), vertex(i1, j1)}
                        : std::array<std::uint32_t, 3>{vertex(i, j), vertex(i1, j1), vertex(i, j1)};
  return {corners[rotation], corners[(rotation + 1) % 3], corners[(rotation + 2) % 3]};
}

void TorusSurface::Facet(std::uint64_t index, float out[12]) const {
  std::array<std::uint32_t, 3> const corners = Corners(index);
  const float* a = Position(corners[0]);
  const float* b = Position(corners[1]);
  const float* c = Position(corners[2]);
  // The edges are taken in double, so that the small differences between neighbouring positions
  // are not rounded to float before the cross product.
  double const e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  double const e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  double const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k)
    out[k] = static_cast<float>(n[k] / length);
  for (int k = 0; k < 3; ++k) {
    out[3 + k] = a[k];
    out[6 + k] = b[k];
    out[9 + k] = c[k];
  }
}

std::uint16_t TorusSurface::Color15(std::uint64_t index) const {
  // Seeds a generator from the index instead of drawing from a shared one, so a facet's colour
  // does not depend on which facets were asked for before.
  SplitMix64 random(colorSeed_ ^ (index * 0xd1342543de82ef95ull));
  return static_cast<std::uint16_t>(random.Next() & 0x7fffu);
}

} // namespace OrvexBench
