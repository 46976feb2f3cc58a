#include "model/Welding.h"

#include "model/PrefetchLine.h"
#include "model/WeldDistinctImages.h"
#include "model/WeldPartitionPlan.h"
#include "model/WeldPartitionSort.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Orvex::Stl {

bool PointLess(const float* a, const float* b) {
  if (a[0] < b[0])
    return true;
  if (b[0] < a[0])
    return false;
  if (a[1] < b[1])
    return true;
  if (b[1] < a[1])
    return false;
  return a[2] < b[2];
}

namespace {

// The scatter and the gather follow one cursor per partition, more streams
// than the hardware prefetcher tracks: each asks for its line this many keys
// ahead of its cursor.
constexpr std::uint32_t kStreamAhead = 8;

// Marks, in a key's group word, the first key of its group.
constexpr std::uint32_t kStartsGroupFlag = 0x80000000u;
// Marks, in a key's index, a bucket whose group is still to come.
constexpr std::uint32_t kPendingFlag = 0x80000000u;

// Welds the kKeysPerFacet keys of every facet; key c of facet f is the float
// triple at facet floats + kFirstFloat + 3c and has number
// kKeysPerFacet * f + c. kCollapseIdentical sorts each partition's distinct
// images only, for keys that repeat (corners of a closed mesh).
//
// A histogram of the keys' x buckets cuts the key order into partitions.
// Round by round, the keys of a run of partitions are scattered, stably, into
// one buffer partition after partition; each partition is sorted in the
// cache and walked, and the group of every key is written back to the slot
// it was scattered to, so a second pass in key order finds it with one
// sequential cursor per partition.
template <unsigned kKeysPerFacet, unsigned kFirstFloat, bool kCollapseIdentical>
void Weld(WeldFacets const& facets, WeldLayout const& layout, WeldScratch* lentScratch,
          std::vector<const float*>& unique, std::vector<std::uint32_t>& indices) {
  unique.clear();
  indices.clear();
  std::size_t const facetCount = facets.FacetCount();
  if (facetCount == 0)
    return;
  // Group numbers share their word with kStartsGroupFlag.
  if (facetCount > (kStartsGroupFlag - 1) / kKeysPerFacet)
    throw std::length_error("too many keys to weld with 32-bit indices");
  std::size_t const keyCount = facetCount * kKeysPerFacet;
  WeldScratch ownScratch;
  WeldScratch& scratch = lentScratch ? *lentScratch : ownScratch;

  unsigned const bucketBits = layout.bucketBits ? layout.bucketBits : WeldBucketBits(keyCount);
  unsigned const bucketShift = 32 - bucketBits;
  std::vector<std::uint32_t> partitionOfBucket(std::size_t(1) << bucketBits, 0);
  // Until its round is gathered, a key's index holds its bucket, marked as
  // pending: the gathers then need not read the facets again.
  indices.resize(keyCount);
  facets.ForEachFacet([&](std::size_t facet, const float* floats) {
    for (unsigned c = 0; c < kKeysPerFacet; ++c) {
      std::uint32_t const bucket = OrderImage(floats[kFirstFloat + 3 * c]) >> bucketShift;
      partitionOfBucket[bucket]++;
      indices[kKeysPerFacet * facet + c] = bucket | kPendingFlag;
    }
  });
  WeldPartitionPlan const plan(partitionOfBucket, layout.partitionKeys,
                               layout.roundKeys ? layout.roundKeys : facetCount);

  KeyImage* const roundKeys = scratch.RoundKeys(plan.LargestRound());
  // Each partition's group words, in scatter order, overwrite the keys of
  // the partitions already walked (or its own): word i ends before key i.
  std::uint32_t* const roundGroups = reinterpret_cast<std::uint32_t*>(roundKeys);
  KeyImage* const sortKeys = scratch.SortKeys(plan.LargestPartition());
  std::uint32_t* const slotGroups = scratch.SlotGroups(2 * plan.LargestPartition());
  KeyImage* const distinctKeys =
      kCollapseIdentical ? scratch.DistinctKeys(plan.LargestPartition()) : nullptr;
  WeldDistinctImages distinct;
  std::vector<std::uint32_t> histograms(kPartitionSortHistogramEntries);
  std::vector<std::uint32_t> cursors;
  WeldGroupWalk walk;

  for (std::size_t round = 0; round < plan.RoundCount(); ++round) {
    std::size_t const first = plan.RoundBegin(round);
    std::uint32_t const partitions = static_cast<std::uint32_t>(plan.RoundEnd(round) - first);
    std::size_t const roundStart = plan.PartitionStart(first);
    auto resetCursors = [&] {
      cursors.resize(partitions);
      for (std::uint32_t p = 0; p < partitions; ++p)
        cursors[p] = static_cast<std::uint32_t>(plan.PartitionStart(first + p) - roundStart);
    };

    resetCursors();
    facets.ForEachFacet([&](std::size_t, const float* floats) {
      for (unsigned c = 0; c < kKeysPerFacet; ++c) {
        const float* const point = floats + kFirstFloat + 3 * c;
        std::uint32_t const x = OrderImage(point[0]);
        std::uint32_t const p =
            partitionOfBucket[x >> bucketShift] - static_cast<std::uint32_t>(first);
        if (p >= partitions)
          continue; // another round's key
        std::uint32_t const slot = cursors[p]++;
        PrefetchLine(&roundKeys[slot + kStreamAhead]);
        roundKeys[slot] = KeyImage{x, OrderImage(point[1]), OrderImage(point[2]), slot};
      }
    });

    for (std::uint32_t p = 0; p < partitions; ++p) {
      std::uint32_t const offset =
          static_cast<std::uint32_t>(plan.PartitionStart(first + p) - roundStart);
      std::size_t const size = plan.PartitionSize(first + p);
      if (size == 0)
        continue;
      KeyImage* const partitionKeys = roundKeys + offset;
      if (kCollapseIdentical) {
        std::uint32_t* const distinctOf = slotGroups;
        std::uint32_t* const distinctGroups = slotGroups + size;
        std::size_t const distinctCount =
            distinct.Collapse(partitionKeys, size, distinctKeys, distinctOf);
        KeyImage const* const sorted =
            SortPartition(distinctKeys, sortKeys, distinctCount, histograms.data());
        for (std::size_t i = 0; i < distinctCount; ++i) {
          bool const startsGroup = walk.Next(sorted[i]);
          distinctGroups[sorted[i].slot] =
              walk.CurrentGroup() | (startsGroup ? kStartsGroupFlag : 0);
        }
        // Only an image's first key (the least key number) can be a group's first.
        for (std::size_t i = 0; i < size; ++i) {
          std::uint32_t& word = distinctGroups[distinctOf[i]];
          roundGroups[offset + i] = word;
          word &= ~kStartsGroupFlag;
        }
      } else {
        KeyImage const* const sorted =
            SortPartition(partitionKeys, sortKeys, size, histograms.data());
        for (std::size_t i = 0; i < size; ++i) {
          bool const startsGroup = walk.Next(sorted[i]);
          slotGroups[sorted[i].slot - offset] =
              walk.CurrentGroup() | (startsGroup ? kStartsGroupFlag : 0);
        }
        std::copy(slotGroups, slotGroups + size, roundGroups + offset);
      }
    }

    // Sized for the groups of every round at the rate of the rounds so far,
    // so that the list is not grown round after round.
    if (walk.GroupCount() > unique.capacity()) {
      std::size_t const keysSoFar = plan.PartitionStart(plan.RoundEnd(round));
      unique.reserve(std::max<std::size_t>(
          walk.GroupCount(), static_cast<std::size_t>(static_cast<double>(walk.GroupCount()) *
                                                      static_cast<double>(keyCount) /
                                                      static_cast<double>(keysSoFar) * 1.02)));
    }
    unique.resize(walk.GroupCount());
    resetCursors();
    facets.ForEachFacet([&](std::size_t facet, const float* floats) {
      for (unsigned c = 0; c < kKeysPerFacet; ++c) {
        std::uint32_t& index = indices[kKeysPerFacet * facet + c];
        if ((index & kPendingFlag) == 0)
          continue; // gathered in an earlier round
        std::uint32_t const p =
            partitionOfBucket[index & ~kPendingFlag] - static_cast<std::uint32_t>(first);
        if (p >= partitions)
          continue;
        std::uint32_t const position = cursors[p]++;
        PrefetchLine(&roundGroups[position + 4 * kStreamAhead]);
        std::uint32_t const word = roundGroups[position];
        std::uint32_t const group = word & ~kStartsGroupFlag;
        index = group;
        if (word & kStartsGroupFlag)
          unique[group] = floats + kFirstFloat + 3 * c; // an address only: the floats are not read
      }
    });
  }
}

} // namespace

void WeldNormals(WeldFacets const& facets, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices, WeldLayout const& layout,
                 WeldScratch* scratch) {
  // Normals of a curved surface are nearly all distinct: nothing to collapse.
  Weld<1, 0, false>(facets, layout, scratch, normals, normalIndices);
}

void WeldVertices(WeldFacets const& facets, std::vector<const float*>& vertices,
                  std::vector<std::uint32_t>& vertexIndices, WeldLayout const& layout,
                  WeldScratch* scratch) {
  Weld<3, 3, true>(facets, layout, scratch, vertices, vertexIndices);
}

} // namespace Orvex::Stl
