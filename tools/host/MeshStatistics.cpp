#include "tools/host/MeshStatistics.h"

#include "tools/geometry/Vec3.h"
#include "tools/host/EdgeSharing.h"
#include "tools/host/PolygonShapes.h"

#include <algorithm>
#include <cmath>

namespace OrvexHost {

namespace {

using OrvexGeometry::Cross;
using OrvexGeometry::Dot;
using OrvexGeometry::Length;
using OrvexGeometry::Sub;
using OrvexGeometry::Vec3;

void ComputeBounds(MeshView const& mesh, MeshStatistics& stats) {
  for (auto const& vertex : mesh.vertices) {
    if (!OrvexGeometry::IsFinite(vertex)) {
      ++stats.nonFiniteVertices;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      double value = vertex[axis];
      if (!stats.hasBounds || value < stats.boundsMin[axis])
        stats.boundsMin[axis] = value;
      if (!stats.hasBounds || value > stats.boundsMax[axis])
        stats.boundsMax[axis] = value;
    }
    stats.hasBounds = true;
  }
}

// Calls use(a, b) for every edge use of a polygon given by its corners.
template <typename Use>
void ForEachEdgeUse(std::uint32_t const* corners, std::size_t count, Use&& use) {
  for (std::size_t c = 0; c < count; ++c) {
    std::uint32_t const a = corners[c];
    std::uint32_t const b = corners[c + 1 < count ? c + 1 : 0];
    if (a != b)
      use(a, b);
  }
}

// Polygons come in file order and their vertices in weld order, so the
// vertices a polygon reads are random reads far out of the caches; asking
// for them this many polygons early hides most of the wait.
constexpr std::size_t kPrefetchPolygons = 16;

} // namespace

// One pass over the vertices for the box; one over the polygons for area,
// volume, degenerate polygons, colours and the edge counts; one more over
// the polygons' vertex indices to place the edge uses.
MeshStatistics ComputeMeshStatistics(MeshView const& mesh, std::uint32_t partitionLimit) {
  MeshStatistics stats;
  ComputeBounds(mesh, stats);

  // Volume terms are taken about the box centre, which keeps them small for
  // meshes far from the origin.
  Vec3 origin{};
  if (stats.hasBounds)
    for (int axis = 0; axis < 3; ++axis)
      origin[axis] = (stats.boundsMin[axis] + stats.boundsMax[axis]) / 2;
  auto point = [&](std::uint32_t vertex) {
    auto const& v = mesh.vertices[vertex];
    return Sub(Vec3{v[0], v[1], v[2]}, origin);
  };

  std::size_t const polygonCount = mesh.PolygonCount();
  auto corners = [&](std::size_t p) { return mesh.Corners(p).begin(); };
  auto cornerCount = [&](std::size_t p) { return mesh.Corners(p).size(); };

  EdgeSharingTally edges(static_cast<std::uint32_t>(mesh.vertices.size()), partitionLimit);
  std::vector<std::uint64_t> colorCounts(mesh.palette.size(), 0);
  bool const withColor = !mesh.palette.empty();
  double sixVolume = 0.0;
  for (std::size_t p = 0; p < polygonCount; ++p) {
    if (p + kPrefetchPolygons < polygonCount) {
      std::uint32_t const* const ahead = corners(p + kPrefetchPolygons);
      for (std::size_t k = 0; k < cornerCount(p + kPrefetchPolygons); ++k)
        __builtin_prefetch(&mesh.vertices[ahead[k]]);
    }
    std::uint32_t const* const c = corners(p);
    std::size_t const n = cornerCount(p);
    double area = 0.0;
    if (n == 3) {
      // The usual polygon: the general loop below, unrolled.
      Vec3 const a = point(c[0]), b = point(c[1]), d = point(c[2]);
      area += Length(Cross(Sub(b, a), Sub(d, a))) / 2;
      sixVolume += Dot(a, Cross(b, d));
    } else {
      Vec3 a = n > 0 ? point(c[0]) : Vec3{};
      for (std::size_t k = 1; k + 1 < n; ++k) {
        Vec3 b = point(c[k]);
        Vec3 d = point(c[k + 1]);
        area += Length(Cross(Sub(b, a), Sub(d, a))) / 2;
        sixVolume += Dot(a, Cross(b, d));
      }
    }
    OrvexGeometry::PolygonShape const shape = OrvexHost::PolygonShapeOf(mesh, p);
    if (shape == OrvexGeometry::PolygonShape::NonFinite) {
      ++stats.nonFinitePolygons;
    } else {
      stats.surfaceArea += area; // a degenerate polygon's is zero or nearly
      if (OrvexGeometry::IsDegenerate(shape))
        ++stats.degeneratePolygons;
    }

    ForEachEdgeUse(c, n, [&](std::uint32_t a, std::uint32_t b) { edges.Count(a, b); });
    if (withColor)
      ++colorCounts[mesh.polygonPalette[p]];
  }

  edges.BeginPlacing();
  for (std::size_t p = 0; p < polygonCount; ++p)
    ForEachEdgeUse(corners(p), cornerCount(p),
                   [&](std::uint32_t a, std::uint32_t b) { edges.Place(a, b); });
  EdgeSharing const sharing = edges.Finish();
  stats.openEdges = sharing.openEdges;
  stats.overSharedEdges = sharing.overSharedEdges;
  stats.sameDirectionEdges = sharing.sameDirectionEdges;
  stats.unbalancedEdges = sharing.unbalancedEdges;
  stats.closed = sharing.edges > 0 && sharing.unbalancedEdges == 0;
  stats.volume = sixVolume / 6;

  for (std::uint32_t i = 0; i < colorCounts.size(); ++i)
    if (colorCounts[i] > 0)
      stats.colorUsage.push_back({i, colorCounts[i]});
  std::stable_sort(
      stats.colorUsage.begin(), stats.colorUsage.end(),
      [](ColorUsage const& x, ColorUsage const& y) { return x.polygonCount > y.polygonCount; });
  return stats;
}

void ComputeFiniteBounds(MeshView const& mesh, MeshStatistics& stats) {
  ComputeBounds(mesh, stats);
}

} // namespace OrvexHost
