#pragma once

#include <orvex/Color.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexHost {

// One style that polygons of the mesh use: the first id of its style set
// and that style's diffuse colour.
struct PaletteEntry {
  std::string styleId;
  Orvex::Color color;
};

// A read-only run of values that someone else owns: a vector's storage, or
// an array that another host keeps (a numpy array in the Python module).
template <typename T> class ConstSpan {
public:
  ConstSpan() = default;
  ConstSpan(T const* first, std::size_t size) : first_(first), size_(size) {}
  ConstSpan(std::vector<T> const& values) : first_(values.data()), size_(values.size()) {}

  T const* begin() const { return first_; }
  T const* end() const { return first_ + size_; }
  T const* data() const { return first_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T const& operator[](std::size_t i) const { return first_[i]; }

private:
  T const* first_ = nullptr;
  std::size_t size_ = 0;
};

// The vertex or normal indices of one polygon's corners, in order.
using CornerSpan = ConstSpan<std::uint32_t>;

// The arrays of a mesh in MeshData's layout (see there), owned elsewhere:
// what the measures and the writers read, so that a host holding the
// arrays in storage of its own hands them over without a copy. MeshData
// converts to it.
struct MeshView {
  ConstSpan<std::array<float, 3>> vertices;
  ConstSpan<std::array<float, 3>> normals;
  std::uint32_t normalCount = 0;
  ConstSpan<std::uint32_t> vertexIndices;
  ConstSpan<std::uint32_t> normalIndices;
  ConstSpan<PaletteEntry> palette;
  // One palette position per polygon, or empty (no styles, or a host that
  // keeps colours per polygon instead: then palette must be empty too for
  // the measures and the writers).
  ConstSpan<std::uint32_t> polygonPalette;
  std::size_t polygonCount = 0;
  // Where each polygon's corners start, and one past the last corner; empty
  // while every polygon is a triangle, whose corners start at three per
  // polygon.
  ConstSpan<std::size_t> cornerStarts;

  std::size_t PolygonCount() const { return polygonCount; }
  CornerSpan Corners(std::size_t polygon) const {
    return {vertexIndices.data() + FirstCorner(polygon), CornerCount(polygon)};
  }
  // Empty when read without normals.
  CornerSpan NormalCorners(std::size_t polygon) const {
    if (normalIndices.empty())
      return {nullptr, 0};
    return {normalIndices.data() + FirstCorner(polygon), CornerCount(polygon)};
  }

private:
  std::size_t FirstCorner(std::size_t polygon) const {
    return cornerStarts.empty() ? 3 * polygon : cornerStarts[polygon];
  }
  std::size_t CornerCount(std::size_t polygon) const {
    return cornerStarts.empty() ? 3 : cornerStarts[polygon + 1] - cornerStarts[polygon];
  }
};

} // namespace OrvexHost
