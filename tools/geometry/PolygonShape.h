#pragma once

#include "tools/geometry/Vec3.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace OrvexGeometry {

// What a polygon is as drawn, measured and checked: every host and the
// diagnosis judge polygons by this one rule, so they count the same ones.
enum class PolygonShape {
  Proper,            // finite corners that enclose an area
  NonFinite,         // a corner has a NaN or infinite coordinate
  TooFewCorners,     // fewer than three corners
  CoincidentCorners, // two corners are the same point
  NoArea,            // the corners lie on one line
};

inline bool IsDegenerate(PolygonShape shape) {
  return shape != PolygonShape::Proper && shape != PolygonShape::NonFinite;
}

// The shape of the polygon whose corners, in order, are corner(0) to
// corner(count - 1), each a std::array<float, 3>. The tests are taken in
// this order, the first that holds deciding: a non-finite corner, fewer
// than three corners, two equal corners (by value, so -0 equals +0), and a
// fan from the first corner whose triangles' areas, in double, sum to zero.
template <typename CornerAt> PolygonShape ClassifyPolygon(std::size_t count, CornerAt&& corner) {
  for (std::size_t c = 0; c < count; ++c)
    if (!IsFinite(corner(c)))
      return PolygonShape::NonFinite;
  if (count < 3)
    return PolygonShape::TooFewCorners;
  for (std::size_t c = 0; c < count; ++c)
    for (std::size_t other = c + 1; other < count; ++other)
      if (corner(c) == corner(other))
        return PolygonShape::CoincidentCorners;
  // Squared lengths: a cross product of differences of floats neither
  // overflows nor underflows in double, so its square is positive exactly
  // when the triangle has an area.
  Vec3 const first = Widen(corner(0));
  for (std::size_t c = 1; c + 1 < count; ++c) {
    Vec3 const normal = Cross(Sub(Widen(corner(c)), first), Sub(Widen(corner(c + 1)), first));
    if (Dot(normal, normal) > 0.0)
      return PolygonShape::Proper;
  }
  return PolygonShape::NoArea;
}

// Polygons by shape.
struct PolygonShapeCounts {
  std::uint64_t proper = 0;
  std::uint64_t degenerate = 0;
  std::uint64_t nonFinite = 0;

  void Add(PolygonShape shape) {
    if (shape == PolygonShape::Proper)
      ++proper;
    else if (shape == PolygonShape::NonFinite)
      ++nonFinite;
    else
      ++degenerate;
  }
};

} // namespace OrvexGeometry
