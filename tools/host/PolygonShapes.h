#pragma once

#include "tools/geometry/PolygonShape.h"
#include "tools/host/MeshView.h"

#include <cstddef>

namespace OrvexHost {

// The shape of polygon p of the mesh (OrvexGeometry::ClassifyPolygon).
inline OrvexGeometry::PolygonShape PolygonShapeOf(MeshView const& mesh, std::size_t polygon) {
  CornerSpan const corners = mesh.Corners(polygon);
  return OrvexGeometry::ClassifyPolygon(
      corners.size(), [&](std::size_t c) -> auto const& { return mesh.vertices[corners[c]]; });
}

// Every polygon of the mesh by shape.
OrvexGeometry::PolygonShapeCounts CountPolygonShapes(MeshView const& mesh);

} // namespace OrvexHost
