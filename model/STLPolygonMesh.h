#pragma once

#include "reader/FacetChunk.h"
#include "reader/FacetColors.h"

#include <orvex/Color.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSetSet.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Stl {

// The welded mesh of a part: one triangle per facet over shared vertices and
// normals. Vertices and normals are pointers to float triples inside the
// facet chunks; the mesh holds its own share of those chunks, so it stays
// valid when the part is disposed first. Nothing changes after the style
// assignment; every query is read-only.
class STLPolygonMesh : public IPolygonMesh {
public:
  // vertexIndices holds three entries per polygon (corner c of polygon p at
  // 3p + c), normalIndices one. Every vertex index must be below
  // vertices.size() and every normal index below normals.size(), and every
  // pointer must point into facets.
  STLPolygonMesh(UTF8String id, UnitTypeEnum unit, std::vector<const float*> normals,
                 std::vector<const float*> vertices, std::vector<std::uint32_t> vertexIndices,
                 std::vector<std::uint32_t> normalIndices, std::uint64_t polygonCount,
                 std::vector<Color> facetColors, ColorMode colorMode, FacetChunkList facets);
  ~STLPolygonMesh() override;

  UTF8String Id() const override;
  // Always empty.
  UTF16String Name() const override;

  // Each -1.0.
  double GeometryValue1() const override;
  double GeometryValue2() const override;
  double GeometryValue3() const override;

  std::uint32_t VertexCount() const override;
  // The stored floats widened to double. std::out_of_range when index is not
  // below VertexCount().
  Point3d VertexAt(std::uint32_t index) const override;
  std::uint32_t VertexNormalCount() const override;
  // GeneralException "Invalid vertex normal index." when index is not below
  // VertexNormalCount().
  Point3d VertexNormalAt(std::uint32_t index) const override;
  std::uint32_t PolygonCount() const override;
  // A triangle whose three corners carry the facet's normal index.
  // std::out_of_range when index is not below PolygonCount().
  Polygon PolygonAt(std::uint32_t index) const override;
  // Always 1.
  std::uint32_t MeshFlag() const override;

  // The style index of a polygon; no value when the mesh has no colour or
  // polygon is not below PolygonCount().
  IsValueSpecifiedEnum PolygonStyleIndex(std::uint32_t polygon,
                                         std::uint32_t& index) const override;
  // The distinct style sets in order of first use; no value without colour.
  IsValueSpecifiedEnum PolygonStyles(IdSetSet& sets) const override;

  // The unit option of the producer; DisplayLengthUnit answers the same.
  IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const override;
  IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;

  // Inputs of the style assignment.
  std::vector<Color> const& FacetColors() const { return facetColors_; }
  ColorMode FacetColorMode() const { return colorMode_; }
  std::uint64_t FacetCount() const { return polygonCount_; }

  // Stores the result of the style assignment: the distinct style sets and
  // one position among them per polygon (empty when the mesh has no colour).
  void SetPolygonStyles(IdSetSet styleSets, std::vector<std::uint32_t> polygonStyleIndices);

private:
  // The storage that normals_ and vertices_ point into.
  FacetChunkList facets_;
  UTF8String id_;
  UTF16String name_;
  UnitTypeEnum unit_;
  std::uint32_t meshFlag_;
  std::vector<const float*> normals_;
  std::vector<const float*> vertices_;
  std::vector<std::uint32_t> vertexIndices_;
  std::vector<std::uint32_t> normalIndices_;
  std::uint64_t polygonCount_;
  std::vector<Color> facetColors_;
  ColorMode colorMode_;
  std::unique_ptr<IdSetSet> styleSets_;
  std::vector<std::uint32_t> polygonStyleIndices_;
};

} // namespace Orvex::Stl
