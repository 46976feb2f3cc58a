/*
 * Tallies the polygons by shape, classifying each one from its corners' positions with
 * PolygonShapeOf.
 */
#include "tools/host/PolygonShapes.h"

namespace OrvexHost {

OrvexGeometry::PolygonShapeCounts CountPolygonShapes(MeshView const& mesh) {
  OrvexGeometry::PolygonShapeCounts counts;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p)
    counts.Add(PolygonShapeOf(mesh, p));
  return counts;
}

} // namespace OrvexHost
