#pragma once

#include <cstdint>
#include <vector>

namespace Orvex {

// Points closer than this in every coordinate to their group's first point
// weld into one.
constexpr double WeldTolerance = 1e-6;

// Exact lexicographic less-than on float triples (x, then y, then z), with
// plain float comparisons.
bool PointLess(const float* a, const float* b);

// Welds the facet normals: normals receives one pointer per unique normal
// (into the facet buffer, ascending by PointLess), normalIndices one entry
// per facet. facetStarts holds a pointer to each facet's twelve floats.
void WeldNormals(std::vector<const float*> const& facetStarts, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices);

// Welds the facet corners: vertices receives one pointer per unique corner,
// vertexIndices three entries per facet (corner c of facet f at 3f + c).
void WeldVertices(std::vector<const float*> const& facetStarts,
                  std::vector<const float*>& vertices, std::vector<std::uint32_t>& vertexIndices);

} // namespace Orvex
