/*
 * Presents a mesh by counts and indices: a host asks for a count, then fetches elements by index
 * below it. Vertices, normals, polygons and the mesh flag are pure virtual, so each concrete mesh
 * must supply them; the other queries have default bodies. Optional values come back through a
 * reference parameter, to be used only when the answer is ValueSpecified.
 */
#pragma once

#include <orvex/Export.h>
#include <orvex/IGeometry.h>
#include <orvex/IdSetSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>

#include <cstdint>

namespace Orvex {

// A mesh of polygons over shared vertices and vertex normals.
class ORVEX_API IPolygonMesh : public IGeometry {
public:
  ~IPolygonMesh() override;

  void AcceptVisitor(ObjectVisitor& visitor) override;

  virtual std::uint32_t VertexCount() const = 0;
  virtual Point3d VertexAt(std::uint32_t index) const = 0;
  virtual std::uint32_t VertexNormalCount() const = 0;
  virtual Point3d VertexNormalAt(std::uint32_t index) const = 0;
  // A mesh that overrides this must override VertexTextureAt as well, or the indices it promises
  // cannot be fetched.
  virtual std::uint32_t VertexTextureCount() const;
  // Without texture vertices every index is out of range.
  virtual Point3d VertexTextureAt(std::uint32_t index) const;
  virtual std::uint32_t PolygonCount() const = 0;
  virtual Polygon PolygonAt(std::uint32_t index) const = 0;
  virtual std::uint32_t MeshFlag() const = 0;
  virtual IsValueSpecifiedEnum MeshOrientation(std::int32_t& orientation) const;
  virtual IsValueSpecifiedEnum LodId(UTF8String& lodId) const;
  virtual std::uint32_t MeshSegmentCount() const;
  virtual IsValueSpecifiedEnum MeshSegmentAt(std::uint32_t index, std::uint32_t& firstPolygon,
                                             std::uint32_t& polygonCount) const;
  virtual IsValueSpecifiedEnum VertexStyles(IdSetSet& sets) const;
  virtual IsValueSpecifiedEnum PolygonStyleIndex(std::uint32_t polygon, std::uint32_t& index) const;
  virtual IsValueSpecifiedEnum PolygonStyles(IdSetSet& sets) const;
};

} // namespace Orvex
