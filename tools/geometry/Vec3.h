/*
 * Double-precision vector helpers for testing polygon corners: float points are widened first, so
 * that differences, cross products and squared lengths are all computed in double.
 */
#pragma once

#include <array>
#include <cmath>

namespace OrvexGeometry {

// A point or direction in double precision.
using Vec3 = std::array<double, 3>;

inline Vec3 Widen(std::array<float, 3> const& v) { return {v[0], v[1], v[2]}; }

inline Vec3 Sub(Vec3 const& a, Vec3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Swapping a and b flips the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
inline Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline double Dot(Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline double Length(Vec3 const& a) { return std::sqrt(Dot(a, a)); }

template <typename T> bool IsFinite(std::array<T, 3> const& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace OrvexGeometry
