#pragma once

#include <orvex/Export.h>

#include <cstdint>
#include <vector>

namespace Orvex {

// One polygon of a mesh: n vertex indices and n vertex-normal indices.
class ORVEX_API Polygon {
public:
  explicit Polygon(std::uint32_t cornerCount)
      : vertexIndices_(cornerCount, 0), normalIndices_(cornerCount, 0) {}

  // Each takes exactly CornerCount() indices.
  void SetVertexIndices(const std::uint32_t* indices) {
    vertexIndices_.assign(indices, indices + vertexIndices_.size());
  }
  void SetVertexNormalIndices(const std::uint32_t* indices) {
    normalIndices_.assign(indices, indices + normalIndices_.size());
  }

  std::uint32_t CornerCount() const { return static_cast<std::uint32_t>(vertexIndices_.size()); }
  std::uint32_t VertexIndexAt(std::uint32_t corner) const { return vertexIndices_.at(corner); }
  std::uint32_t VertexNormalIndexAt(std::uint32_t corner) const {
    return normalIndices_.at(corner);
  }

private:
  std::vector<std::uint32_t> vertexIndices_;
  std::vector<std::uint32_t> normalIndices_;
};

} // namespace Orvex
