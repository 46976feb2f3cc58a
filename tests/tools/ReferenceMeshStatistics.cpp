#include "tests/tools/ReferenceMeshStatistics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace OrvexToolTest {

namespace {

using OrvexHost::MeshData;
using OrvexHost::MeshStatistics;
using Vec3 = std::array<double, 3>;

Vec3 Sub(Vec3 const& a, Vec3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ShareEdges(MeshData const& mesh, MeshStatistics& stats) {
  std::vector<std::pair<std::uint64_t, bool>> edges;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    OrvexHost::CornerSpan const corners = mesh.Corners(p);
    for (std::size_t c = 0; c < corners.size(); ++c) {
      std::uint64_t a = corners[c];
      std::uint64_t b = corners[c + 1 < corners.size() ? c + 1 : 0];
      if (a != b)
        edges.emplace_back(std::min(a, b) << 32 | std::max(a, b), a < b);
    }
  }
  std::sort(edges.begin(), edges.end());
  std::uint64_t edgeCount = 0;
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t run = 1;
    std::size_t forward = edges[i].second ? 1 : 0;
    while (i + run < edges.size() && edges[i + run].first == edges[i].first)
      forward += edges[i + run++].second ? 1 : 0;
    ++edgeCount;
    if (run == 1)
      ++stats.openEdges;
    else if (run > 2)
      ++stats.overSharedEdges;
    else if (edges[i] == edges[i + 1])
      ++stats.sameDirectionEdges;
    if (2 * forward != run)
      ++stats.unbalancedEdges;
    i += run;
  }
  stats.closed = edgeCount > 0 && stats.unbalancedEdges == 0;
}

} // namespace

ReferenceStatistics ReferenceMeshStatistics(MeshData const& mesh) {
  ReferenceStatistics result;
  MeshStatistics& stats = result.stats;
  // The bounds per axis over the finite vertices, by min_element and
  // max_element (each keeps the first of equal values).
  std::vector<std::array<float, 3>> finite;
  std::copy_if(mesh.vertices.begin(), mesh.vertices.end(), std::back_inserter(finite),
               [](auto const& v) {
                 return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
               });
  stats.nonFiniteVertices = mesh.vertices.size() - finite.size();
  stats.hasBounds = !finite.empty();
  for (int axis = 0; axis < 3 && stats.hasBounds; ++axis) {
    auto less = [axis](auto const& a, auto const& b) { return a[axis] < b[axis]; };
    stats.boundsMin[axis] = (*std::min_element(finite.begin(), finite.end(), less))[axis];
    stats.boundsMax[axis] = (*std::max_element(finite.begin(), finite.end(), less))[axis];
  }

  // Each polygon's vector area by Newell's formula, on its corners taken
  // relative to the first (the formula does not depend on the origin, and
  // small differences keep its rounding small); the area is its length.
  // The volume is the divergence theorem's about the origin, 1/3 of the sum
  // over the polygons of (a corner) . (vector area), exact for any closed
  // mesh of planar polygons. A polygon with a non-finite corner has neither.
  double volume = 0.0;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    OrvexHost::CornerSpan const polygon = mesh.Corners(p);
    std::size_t const n = polygon.size();
    std::vector<Vec3> corners;
    bool finiteCorners = true;
    for (std::size_t c = 0; c < n; ++c) {
      auto const& v = mesh.vertices[polygon[c]];
      finiteCorners =
          finiteCorners && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
      corners.push_back({v[0], v[1], v[2]});
    }
    bool repeated = false;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        repeated = repeated || polygon[i] == polygon[j];
    Vec3 vectorArea{};
    bool collinear = true;
    for (std::size_t i = 0; i < n; ++i) {
      Vec3 const a = Sub(corners[i], corners[0]);
      Vec3 const b = Sub(corners[(i + 1) % n], corners[0]);
      vectorArea[0] += (a[1] - b[1]) * (a[2] + b[2]) / 2;
      vectorArea[1] += (a[2] - b[2]) * (a[0] + b[0]) / 2;
      vectorArea[2] += (a[0] - b[0]) * (a[1] + b[1]) / 2;
      collinear = collinear && Cross(a, b) == Vec3{};
    }
    if (finiteCorners && n > 0) {
      stats.surfaceArea += std::sqrt(Dot(vectorArea, vectorArea));
      double const term = Dot(corners[0], vectorArea) / 3;
      volume += term;
      result.volumeMagnitude += std::fabs(term);
    }
    if (!finiteCorners)
      ++stats.nonFinitePolygons;
    else if (n < 3 || repeated || collinear)
      ++stats.degeneratePolygons;
  }
  ShareEdges(mesh, stats);
  stats.volume = volume;

  std::vector<std::uint64_t> counts(mesh.palette.size(), 0);
  for (std::uint32_t index : mesh.polygonPalette)
    ++counts[index];
  for (std::uint32_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0)
      stats.colorUsage.push_back({i, counts[i]});
  std::stable_sort(stats.colorUsage.begin(), stats.colorUsage.end(),
                   [](auto const& x, auto const& y) { return x.polygonCount > y.polygonCount; });
  return result;
}

} // namespace OrvexToolTest
