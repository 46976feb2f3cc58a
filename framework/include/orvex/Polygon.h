#pragma once

#include <orvex/Export.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex {

// One polygon of a mesh: n vertex indices and n vertex-normal indices.
// Meshes hand out one Polygon per query, so a polygon of up to
// kInlineCorners corners keeps its indices inside the object and costs no
// allocation; a larger one keeps them on the heap.
class ORVEX_API Polygon {
public:
  explicit Polygon(std::uint32_t cornerCount) : cornerCount_(cornerCount) {
    if (cornerCount > kInlineCorners)
      heap_.assign(2 * std::size_t{cornerCount}, 0);
  }

  // Each takes exactly CornerCount() indices.
  void SetVertexIndices(const std::uint32_t* indices) {
    std::copy(indices, indices + cornerCount_, Indices());
  }
  void SetVertexNormalIndices(const std::uint32_t* indices) {
    std::copy(indices, indices + cornerCount_, Indices() + cornerCount_);
  }

  std::uint32_t CornerCount() const { return cornerCount_; }
  // A corner at or beyond CornerCount() raises std::out_of_range.
  std::uint32_t VertexIndexAt(std::uint32_t corner) const { return Indices()[Checked(corner)]; }
  std::uint32_t VertexNormalIndexAt(std::uint32_t corner) const {
    return Indices()[cornerCount_ + Checked(corner)];
  }

private:
  static constexpr std::uint32_t kInlineCorners = 4;

  std::uint32_t Checked(std::uint32_t corner) const {
    if (corner >= cornerCount_)
      CornerOutOfRange(corner, cornerCount_);
    return corner;
  }
  // Out of line, so that the checked accessors stay small enough to inline.
  [[noreturn]] static void CornerOutOfRange(std::uint32_t corner, std::uint32_t cornerCount);
  // The vertex indices, then the normal indices.
  std::uint32_t* Indices() { return cornerCount_ > kInlineCorners ? heap_.data() : inline_; }
  const std::uint32_t* Indices() const {
    return cornerCount_ > kInlineCorners ? heap_.data() : inline_;
  }

  std::uint32_t cornerCount_;
  std::uint32_t inline_[2 * kInlineCorners] = {};
  std::vector<std::uint32_t> heap_;
};

} // namespace Orvex
