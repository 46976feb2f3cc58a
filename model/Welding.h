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

// Both welds sort their keys (float triples read in place through
// facetStarts, one pointer to each facet's twelve floats) lexicographically,
// with -0 read as +0 and every NaN equal to every other NaN and above
// +infinity; for NaN-free keys that is ascending PointLess. Walking the
// sorted keys, a key starts a new group when, in some coordinate, its
// single-precision difference to the current group's first key exceeds
// WeldTolerance in magnitude (a NaN difference never does), and joins the
// current group otherwise; closeness does not chain. The unique list holds each group's least key,
// a pointer into the facet buffer; which of several keys that compare equal
// (-0 and +0, NaN payloads) it names is not fixed. Outputs are replaced.
// Throws std::length_error when the keys cannot be numbered in 32 bits.

// Welds the facet normals: normals receives one pointer per unique normal
// (ascending), normalIndices one entry per facet.
void WeldNormals(std::vector<const float*> const& facetStarts, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices);

// Welds the facet corners: vertices receives one pointer per unique corner,
// vertexIndices three entries per facet (corner c of facet f at 3f + c).
void WeldVertices(std::vector<const float*> const& facetStarts, std::vector<const float*>& vertices,
                  std::vector<std::uint32_t>& vertexIndices);

} // namespace Orvex
