#include "model/Welding.h"

#include "model/PrefetchLine.h"
#include "model/WeldDistinctImages.h"
#include "model/WeldPartitionPlan.h"
#include "model/WeldPartitionSort.h"
#include "reader/platform/MemoryAdvice.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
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

// A last round with fewer than one key in this many skips the gather pass.
constexpr std::size_t kDirectGatherShare = 64;

// Marks, in a key's index, a key whose group is still to come.
constexpr std::uint32_t kPendingFlag = 0x80000000u;

// Welds the kKeysPerFacet keys of every facet; key c of facet f is the float
// triple at facet floats + kFirstFloat + 3c and has number
// kKeysPerFacet * f + c. kCollapseIdentical sorts each partition's distinct
// images only, for keys that repeat (corners of a closed mesh).
//
// A histogram of the keys' x buckets cuts the key order into partitions.
// Round by round, the keys of a run of partitions are scattered, stably, into
// one buffer partition after partition; each partition is sorted in the
// cache and walked, which appends each group's first key to the unique list
// and writes the group of every key back to the slot it was scattered to, so
// a later pass in key order finds it with one sequential cursor per
// partition. That pass also scatters the next round's keys.
template <unsigned kKeysPerFacet, unsigned kFirstFloat, bool kCollapseIdentical>
void Weld(WeldFacets const& facets, WeldLayout const& layout, WeldScratch* lentScratch,
          std::vector<const float*>& unique, std::vector<std::uint32_t>& indices) {
  unique.clear();
  indices.clear();
  std::size_t const facetCount = facets.FacetCount();
  if (facetCount == 0)
    return;
  // Key numbers and group numbers stay below kPendingFlag.
  if (facetCount > (kPendingFlag - 1) / kKeysPerFacet)
    throw std::length_error("too many keys to weld with 32-bit indices");
  std::size_t const keyCount = facetCount * kKeysPerFacet;
  WeldScratch ownScratch;
  WeldScratch& scratch = lentScratch ? *lentScratch : ownScratch;

  unsigned const bucketBits = layout.bucketBits ? layout.bucketBits : WeldBucketBits(keyCount);
  unsigned const bucketShift = 32 - bucketBits;
  std::vector<std::uint32_t> partitionOfBucket(std::size_t(1) << bucketBits, 0);
  // Until its round is gathered, a key's index holds its bucket, then, from
  // the first pass on, its partition, marked as pending: the passes read the
  // floats of their round's keys only. Appended, not resized: no zero-fill.
  indices.reserve(keyCount);
  Platform::PrefaultPages(indices.data(), keyCount * sizeof(std::uint32_t));
  facets.ForEachFacet([&](std::size_t, const float* floats) {
    for (unsigned c = 0; c < kKeysPerFacet; ++c) {
      std::uint32_t const bucket = OrderImage(floats[kFirstFloat + 3 * c]) >> bucketShift;
      partitionOfBucket[bucket]++;
      indices.push_back(bucket | kPendingFlag);
    }
  });
  WeldPartitionPlan const plan(partitionOfBucket, layout.partitionKeys,
                               layout.roundKeys ? layout.roundKeys : facetCount);

  // The groups of one round are gathered while the next round's keys are
  // scattered over its keys: each has its own buffer.
  KeyImage* const roundKeys = scratch.RoundKeys(plan.LargestRound());
  std::uint32_t* const roundGroups = scratch.RoundGroups(plan.LargestRound());
  KeyImage* const sortKeys = scratch.SortKeys(plan.LargestPartition());
  std::uint32_t* const partitionWords = scratch.PartitionWords(2 * plan.LargestPartition());
  KeyImage* const distinctKeys =
      kCollapseIdentical ? scratch.DistinctKeys(plan.LargestPartition()) : nullptr;
  WeldDistinctImages distinct;
  std::vector<std::uint32_t> histograms(kPartitionSortHistogramEntries);
  std::vector<std::uint32_t> cursors;
  WeldGroupWalk walk;

  auto keyPointer = [&](std::uint32_t key) {
    return facets.FacetStart(key / kKeysPerFacet) + kFirstFloat + 3 * (key % kKeysPerFacet);
  };

  // One pass in key order: gathers the groups of partitions [first, first +
  // gathered) from roundGroups and scatters the keys of the next scattered
  // partitions into roundKeys (key numbers in their slots). The first pass
  // turns every pending bucket into its partition.
  auto gatherAndScatter = [&](auto fromBuckets, std::size_t first, std::uint32_t gathered,
                              std::uint32_t scattered) {
    std::uint32_t const active = gathered + scattered;
    cursors.resize(active);
    for (std::uint32_t q = 0; q < active; ++q)
      cursors[q] =
          static_cast<std::uint32_t>(plan.PartitionStart(first + q) -
                                     plan.PartitionStart(q < gathered ? first : first + gathered));
    facets.ForEachFacet([&](std::size_t facet, const float* floats) {
      for (unsigned c = 0; c < kKeysPerFacet; ++c) {
        std::uint32_t& index = indices[kKeysPerFacet * facet + c];
        if ((index & kPendingFlag) == 0)
          continue; // gathered in an earlier round
        std::uint32_t partition = index & ~kPendingFlag;
        if (fromBuckets) {
          partition = partitionOfBucket[partition];
          index = partition | kPendingFlag;
        }
        std::uint32_t const q = partition - static_cast<std::uint32_t>(first);
        if (q >= active)
          continue; // a later round's key
        std::uint32_t const position = cursors[q]++;
        if (q < gathered) {
          PrefetchLine(&roundGroups[position + 4 * kStreamAhead]);
          index = roundGroups[position];
        } else {
          const float* const point = floats + kFirstFloat + 3 * c;
          PrefetchLine(&roundKeys[position + kStreamAhead]);
          roundKeys[position] =
              KeyImage{OrderImage(point[0]), OrderImage(point[1]), OrderImage(point[2]),
                       static_cast<std::uint32_t>(kKeysPerFacet * facet + c)};
        }
      }
    });
  };

  gatherAndScatter(std::true_type(), 0, 0, static_cast<std::uint32_t>(plan.RoundEnd(0)));
  for (std::size_t round = 0; round < plan.RoundCount(); ++round) {
    std::size_t const first = plan.RoundBegin(round);
    std::uint32_t const partitions = static_cast<std::uint32_t>(plan.RoundEnd(round) - first);
    std::size_t const roundStart = plan.PartitionStart(first);

    // Room for every group of this round, or for the groups of every round
    // at the rate of the rounds so far, so that the list is not grown round
    // after round; pages never written cost no memory.
    std::size_t const roundKeyCount = plan.PartitionStart(plan.RoundEnd(round)) - roundStart;
    std::size_t wanted = unique.size() + roundKeyCount;
    if (round > 0)
      wanted = std::min(wanted, std::max<std::size_t>(unique.size(),
                                                      static_cast<std::size_t>(
                                                          static_cast<double>(unique.size()) *
                                                          static_cast<double>(keyCount) /
                                                          static_cast<double>(roundStart) * 1.02)));
    if (wanted > unique.capacity())
      unique.reserve(wanted);

    // A last round with a small share of the keys writes its groups straight
    // into the indices: a few scattered writes cost less than a pass over
    // all of them.
    bool const lastRound = round + 1 == plan.RoundCount();
    bool const direct = lastRound && roundKeyCount * kDirectGatherShare < keyCount;

    for (std::uint32_t p = 0; p < partitions; ++p) {
      std::size_t const offset = plan.PartitionStart(first + p) - roundStart;
      std::size_t const size = plan.PartitionSize(first + p);
      if (size == 0)
        continue;
      KeyImage* const partitionKeys = roundKeys + offset;
      std::uint32_t* const partitionGroups = roundGroups + offset;
      if (kCollapseIdentical) {
        // An image's first key (the least key number) is the only one that
        // can start a group: the walk reads that key's number once, then
        // puts the image's group in its place.
        std::uint32_t* const distinctGroups = partitionWords;
        std::uint32_t* const distinctOf = partitionWords + size;
        std::size_t const distinctCount =
            distinct.Collapse(partitionKeys, size, distinctKeys, distinctGroups, distinctOf);
        KeyImage const* const sorted =
            SortPartition(distinctKeys, sortKeys, distinctCount, histograms.data());
        for (std::size_t i = 0; i < distinctCount; ++i) {
          std::uint32_t& word = distinctGroups[sorted[i].slot];
          if (walk.Next(sorted[i]))
            unique.push_back(keyPointer(word));
          word = walk.CurrentGroup();
        }
        if (direct)
          for (std::size_t i = 0; i < size; ++i)
            indices[partitionKeys[i].slot] = distinctGroups[distinctOf[i]];
        else
          for (std::size_t i = 0; i < size; ++i)
            partitionGroups[i] = distinctGroups[distinctOf[i]];
      } else {
        // Slots become positions, so that each key's group lands where the
        // gather's cursor finds it.
        std::uint32_t* const keyNumbers = partitionWords;
        std::uint32_t* const slotGroups = partitionWords + size;
        for (std::size_t i = 0; i < size; ++i) {
          keyNumbers[i] = partitionKeys[i].slot;
          partitionKeys[i].slot = static_cast<std::uint32_t>(i);
        }
        KeyImage const* const sorted =
            SortPartition(partitionKeys, sortKeys, size, histograms.data());
        for (std::size_t i = 0; i < size; ++i) {
          if (walk.Next(sorted[i]))
            unique.push_back(keyPointer(keyNumbers[sorted[i].slot]));
          slotGroups[sorted[i].slot] = walk.CurrentGroup();
        }
        if (direct)
          for (std::size_t i = 0; i < size; ++i)
            indices[keyNumbers[i]] = slotGroups[i];
        else
          std::copy(slotGroups, slotGroups + size, partitionGroups);
      }
    }

    if (!direct)
      gatherAndScatter(
          std::false_type(), first, partitions,
          lastRound ? 0
                    : static_cast<std::uint32_t>(plan.RoundEnd(round + 1) - plan.RoundEnd(round)));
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
