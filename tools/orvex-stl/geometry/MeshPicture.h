#pragma once

#include "tools/host/MeshData.h"
#include "tools/orvex-stl/geometry/Rasterizer.h"
#include "tools/orvex-stl/geometry/RenderView.h"

#include <cstddef>

namespace OrvexTool {

// What DrawMeshPicture made, with the polygons it drew and those it skipped.
struct MeshPicture {
  RgbaImage image;
  std::size_t drawnPolygons = 0;
  // The polygons skipped, by OrvexGeometry::PolygonShape.
  std::size_t degeneratePolygons = 0;
  std::size_t nonFinitePolygons = 0;
};

// The neutral grey of a mesh without styles.
constexpr Rgba8 kNeutralGrey{190, 190, 190, 255};

// Draws every polygon of the mesh (fanned from its first corner) into a
// square picture of imageSide pixels as the view sees it, in its palette
// colour or kNeutralGrey when the mesh has no styles. Polygons that are not
// proper (OrvexGeometry::PolygonShape: a corner that is not finite, or
// finite corners that enclose no area) are counted and not drawn. The polygons are split into
// threadCount consecutive runs drawn at once, one rasterizer each, and merged in order, which gives
// the picture of one rasterizer drawing them all: the result does not depend on threadCount (0
// counts as 1).
MeshPicture DrawMeshPicture(OrvexHost::MeshData const& mesh, RenderView const& view, int imageSide,
                            unsigned threadCount);

// The threads worth starting for a mesh and picture of these sizes: one for
// small meshes, and none beyond what the machine has or for pictures so large
// that a rasterizer per thread would cost more memory than the mesh.
unsigned PictureThreadCount(std::size_t polygonCount, int imageSide);

} // namespace OrvexTool
