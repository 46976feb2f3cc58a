#include "model/STLPolygonMesh.h"

#include "model/PrefetchLine.h"

#include <orvex/Exception.h>

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>
#include <utility>

namespace Orvex::Stl {
namespace {

Point3d Widen(const float* triple) {
  Point3d point;
  point.x = static_cast<double>(triple[0]);
  point.y = static_cast<double>(triple[1]);
  point.z = static_cast<double>(triple[2]);
  return point;
}

// Every polygon is a facet's triangle.
constexpr std::uint32_t kCornersPerPolygon = 3;

// The welded lists are in coordinate order, so consecutive entries point to
// facets far apart; a host reads them in index order, so the triple a few
// calls ahead is fetched now.
constexpr std::size_t kPointsAhead = 32;

void PrefetchAhead(std::vector<const float*> const& points, std::uint32_t index) {
  if (points.size() - index > kPointsAhead)
    PrefetchLine(points[index + kPointsAhead]);
}

// Every index names an entry of a list of count entries: a host reads the
// list through them.
[[maybe_unused]] bool EveryIndexBelow(std::vector<std::uint32_t> const& indices,
                                      std::size_t count) {
  return std::all_of(indices.begin(), indices.end(),
                     [&](std::uint32_t index) { return index < count; });
}

// Out of line, so that PolygonAt stays small.
[[noreturn]] void PolygonIndexOutOfRange(std::uint32_t index, std::size_t count) {
  throw std::out_of_range("polygon index " + std::to_string(index) + " of " +
                          std::to_string(count));
}

} // namespace

STLPolygonMesh::STLPolygonMesh(UTF8String id, UnitTypeEnum unit, std::vector<const float*> normals,
                               std::vector<const float*> vertices,
                               std::vector<std::uint32_t> vertexIndices,
                               std::vector<std::uint32_t> normalIndices, std::uint64_t polygonCount,
                               std::vector<Color> facetColors, ColorMode colorMode,
                               FacetChunkList facets)
    : facets_(std::move(facets)), id_(std::move(id)), unit_(unit), meshFlag_(1),
      normals_(std::move(normals)), vertices_(std::move(vertices)),
      vertexIndices_(std::move(vertexIndices)), normalIndices_(std::move(normalIndices)),
      polygonCount_(polygonCount), facetColors_(std::move(facetColors)), colorMode_(colorMode),
      styleSets_(new IdSetSet) {
  assert(EveryIndexBelow(vertexIndices_, vertices_.size()));
  assert(EveryIndexBelow(normalIndices_, normals_.size()));
  // PolygonAt checks a polygon against the normal indices alone.
  assert(vertexIndices_.size() == kCornersPerPolygon * normalIndices_.size());
}

STLPolygonMesh::~STLPolygonMesh() = default;

UTF8String STLPolygonMesh::Id() const { return id_; }

UTF16String STLPolygonMesh::Name() const { return name_; }

double STLPolygonMesh::GeometryValue1() const { return -1.0; }
double STLPolygonMesh::GeometryValue2() const { return -1.0; }
double STLPolygonMesh::GeometryValue3() const { return -1.0; }

std::uint32_t STLPolygonMesh::VertexCount() const {
  return static_cast<std::uint32_t>(vertices_.size());
}

Point3d STLPolygonMesh::VertexAt(std::uint32_t index) const {
  const float* const triple = vertices_.at(index);
  PrefetchAhead(vertices_, index);
  return Widen(triple);
}

std::uint32_t STLPolygonMesh::VertexNormalCount() const {
  return static_cast<std::uint32_t>(normals_.size());
}

Point3d STLPolygonMesh::VertexNormalAt(std::uint32_t index) const {
  if (index >= VertexNormalCount())
    throw GeneralException("Invalid vertex normal index.");
  PrefetchAhead(normals_, index);
  return Widen(normals_[index]);
}

std::uint32_t STLPolygonMesh::PolygonCount() const {
  return static_cast<std::uint32_t>(polygonCount_);
}

Polygon STLPolygonMesh::PolygonAt(std::uint32_t index) const {
  if (index >= normalIndices_.size())
    PolygonIndexOutOfRange(index, normalIndices_.size());
  // Each index is read once into a register and written once into the
  // polygon: no staging array whose 4-byte stores are read back as one wider
  // load, which stalls on store forwarding.
  std::uint32_t const* const corners =
      vertexIndices_.data() + kCornersPerPolygon * std::size_t{index};
  std::uint32_t const vertexIndices[kCornersPerPolygon] = {corners[0], corners[1], corners[2]};
  std::uint32_t const normal = normalIndices_[index];
  std::uint32_t const normalIndices[kCornersPerPolygon] = {normal, normal, normal};
  Polygon polygon(kCornersPerPolygon);
  polygon.SetVertexIndices(vertexIndices);
  polygon.SetVertexNormalIndices(normalIndices);
  return polygon;
}

std::uint32_t STLPolygonMesh::MeshFlag() const { return meshFlag_; }

IsValueSpecifiedEnum STLPolygonMesh::PolygonStyleIndex(std::uint32_t polygon,
                                                       std::uint32_t& index) const {
  if (polygon >= polygonStyleIndices_.size())
    return ValueNotSpecified;
  index = polygonStyleIndices_[polygon];
  return ValueSpecified;
}

IsValueSpecifiedEnum STLPolygonMesh::PolygonStyles(IdSetSet& sets) const {
  if (!styleSets_ || styleSets_->IsEmpty())
    return ValueNotSpecified;
  sets = *styleSets_;
  return ValueSpecified;
}

IsValueSpecifiedEnum STLPolygonMesh::LengthUnit(UnitTypeEnum& unit) const {
  unit = unit_;
  return ValueSpecified;
}

IsValueSpecifiedEnum STLPolygonMesh::DisplayLengthUnit(UnitTypeEnum& unit) const {
  return LengthUnit(unit);
}

void STLPolygonMesh::SetPolygonStyles(IdSetSet styleSets,
                                      std::vector<std::uint32_t> polygonStyleIndices) {
  assert(EveryIndexBelow(polygonStyleIndices, styleSets.Size()));
  *styleSets_ = std::move(styleSets);
  polygonStyleIndices_ = std::move(polygonStyleIndices);
}

} // namespace Orvex::Stl
