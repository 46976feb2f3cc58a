#include "tests/tools/ReferenceMeshStatistics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace OrvexToolTest {

namespace {

using OrvexTool::MeshData;
using OrvexTool::MeshStatistics;
using Vec3 = std::array<double, 3>;

Vec3 Sub(Vec3 const& a, Vec3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ShareEdges(MeshData const& mesh, MeshStatistics& stats) {
  std::vector<std::pair<std::uint64_t, bool>> edges;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    std::size_t first = mesh.cornerStarts[p];
    std::size_t end = mesh.cornerStarts[p + 1];
    for (std::size_t c = first; c < end; ++c) {
      std::uint64_t a = mesh.vertexIndices[c];
      std::uint64_t b = mesh.vertexIndices[c + 1 < end ? c + 1 : first];
      if (a != b)
        edges.emplace_back(std::min(a, b) << 32 | std::max(a, b), a < b);
    }
  }
  std::sort(edges.begin(), edges.end());
  bool everyEdgeInTwo = !edges.empty();
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t run = 1;
    while (i + run < edges.size() && edges[i + run].first == edges[i].first)
      ++run;
    if (run != 2)
      everyEdgeInTwo = false;
    else if (edges[i] == edges[i + 1])
      ++stats.sameDirectionEdges;
    i += run;
  }
  stats.closed = everyEdgeInTwo && stats.sameDirectionEdges == 0;
}

} // namespace

MeshStatistics ReferenceMeshStatistics(MeshData const& mesh) {
  MeshStatistics stats;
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

  Vec3 origin{};
  if (stats.hasBounds)
    for (int axis = 0; axis < 3; ++axis)
      origin[axis] = (stats.boundsMin[axis] + stats.boundsMax[axis]) / 2;
  auto point = [&](std::uint32_t vertex) {
    auto const& v = mesh.vertices[vertex];
    return Sub(Vec3{v[0], v[1], v[2]}, origin);
  };
  double sixVolume = 0.0;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    std::size_t first = mesh.cornerStarts[p];
    std::size_t end = mesh.cornerStarts[p + 1];
    bool repeated = false;
    for (std::size_t i = first; i < end; ++i)
      for (std::size_t j = i + 1; j < end; ++j)
        repeated = repeated || mesh.vertexIndices[i] == mesh.vertexIndices[j];
    double area = 0.0;
    Vec3 a = end > first ? point(mesh.vertexIndices[first]) : Vec3{};
    for (std::size_t c = first + 1; c + 1 < end; ++c) {
      Vec3 b = point(mesh.vertexIndices[c]);
      Vec3 d = point(mesh.vertexIndices[c + 1]);
      area += std::sqrt(Dot(Cross(Sub(b, a), Sub(d, a)), Cross(Sub(b, a), Sub(d, a)))) / 2;
      sixVolume += Dot(a, Cross(b, d));
    }
    if (std::isfinite(area))
      stats.surfaceArea += area;
    if (end - first < 3 || repeated || !(area > 0.0))
      ++stats.degeneratePolygons;
  }
  ShareEdges(mesh, stats);
  stats.volume = sixVolume / 6;

  std::vector<std::uint64_t> counts(mesh.palette.size(), 0);
  for (std::uint32_t index : mesh.polygonPalette)
    ++counts[index];
  for (std::uint32_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0)
      stats.colorUsage.push_back({i, counts[i]});
  std::stable_sort(stats.colorUsage.begin(), stats.colorUsage.end(),
                   [](auto const& x, auto const& y) { return x.polygonCount > y.polygonCount; });
  return stats;
}

} // namespace OrvexToolTest
