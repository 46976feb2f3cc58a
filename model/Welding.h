#pragma once

#include "model/WeldFacets.h"
#include "model/WeldGroupWalk.h"
#include "model/WeldScratch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// Exact lexicographic less-than on float triples (x, then y, then z), with
// plain float comparisons.
bool PointLess(const float* a, const float* b);

// Keys per partition by default: 16384 keys of 16 bytes and the sort's
// second buffer, 512 KiB, stay in a core's L2 cache while the partition is
// sorted and walked.
constexpr std::size_t kWeldPartitionKeys = 16384;

// How a weld cuts its work; results never depend on it.
struct WeldLayout {
  // Keys per partition, sorted in the cache.
  std::size_t partitionKeys = kWeldPartitionKeys;
  // Keys per round of scatter and gather (its buffer holds 16 bytes a key);
  // 0 for one key per facet: the normals in one round, the corners in three.
  std::size_t roundKeys = 0;
  // Bits of x that pick a key's bucket (1 to 24); 0 to choose by key count.
  unsigned bucketBits = 0;
};

// Both welds order their keys (float triples inside the facets)
// lexicographically, with -0 read as +0 and every NaN equal to every other
// NaN and above +infinity; for NaN-free keys that is ascending PointLess;
// keys the order cannot tell apart stay in key-number order. Walking the
// keys in that order, a key starts a new group when, in some coordinate, its
// single-precision difference to the current group's first key exceeds
// WeldTolerance in magnitude (a NaN difference never does), and joins the
// current group otherwise; closeness does not chain. The unique list holds
// each group's first key, a pointer into the facets. Outputs are replaced.
// scratch, when given, lends its buffers (keep it for the next weld).
// Throws std::length_error when there are 2^31 keys or more.

// Welds the facet normals: normals receives one pointer per unique normal
// (ascending), normalIndices one entry per facet.
void WeldNormals(WeldFacets const& facets, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices, WeldLayout const& layout = WeldLayout(),
                 WeldScratch* scratch = nullptr);

// Welds the facet corners: vertices receives one pointer per unique corner,
// vertexIndices three entries per facet (corner c of facet f at 3f + c).
void WeldVertices(WeldFacets const& facets, std::vector<const float*>& vertices,
                  std::vector<std::uint32_t>& vertexIndices,
                  WeldLayout const& layout = WeldLayout(), WeldScratch* scratch = nullptr);

} // namespace Orvex::Stl
