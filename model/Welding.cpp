#include "model/Welding.h"

#include "memory/PrefaultPages.h"
#include "model/PrefetchLine.h"
#include "model/WeldDistinctImages.h"
#include "model/WeldPartitionPlan.h"
#include "model/WeldPartitionSort.h"

#include <algorithm>
#include <cassert>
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

// How a weld of many keys runs, kernel by kernel:
//
// - the histogram counts the keys of each bucket (top bits of a key's x
//   image) and leaves each key's bucket in its index; the plan cuts the key
//   order into partitions of whole buckets and those into rounds;
// - the scatter, one pass in key order, copies the keys of a round's
//   partitions into one buffer, partition after partition, and in the same
//   pass gathers the previous round's groups back into the indices;
// - each partition is sorted in the cache (its identical images collapsed
//   first where keys repeat), walked, which appends each group's first key
//   to the unique list, and its groups written back where the next gather
//   finds them (or, in a small last round, straight into the indices).
namespace {

// The scatter and the gather follow one cursor per partition, more streams
// than the hardware prefetcher tracks: each asks for the line this many
// bytes (two cache lines) ahead of its cursor.
constexpr std::size_t kStreamAheadBytes = 128;
constexpr std::size_t kKeysAhead = kStreamAheadBytes / sizeof(KeyImage);
constexpr std::size_t kGroupsAhead = kStreamAheadBytes / sizeof(std::uint32_t);

// A last round with fewer than one key in this many skips the gather pass.
constexpr std::size_t kDirectGatherShare = 64;

// From the second round on, the unique list is reserved for the groups of
// every round at the rate of the rounds so far, times this margin, so that
// the rate's drift over the later rounds does not force a second reserve
// (which copies the list).
constexpr double kGroupRateMargin = 1.02;

// Marks, in a key's index, a key whose group is still to come; its index
// then holds its bucket (before the first scatter) or its partition.
constexpr std::uint32_t kPendingFlag = 0x80000000u;

// Words per key of a partition beside its keys: its key number and its
// slot's group (kept keys), or its slot's first key, then group, and its
// distinct number (collapsed images).
constexpr std::size_t kSlotWordsPerKey = 2;

// Floats of one key: x, y, z.
constexpr unsigned kFloatsPerKey = 3;

// Where a weld's keys lie: kKeysPerFacet float triples per facet, the first
// at float kFirstFloat. Key c of facet f has number kKeysPerFacet * f + c.
template <unsigned kKeysPerFacet, unsigned kFirstFloat> struct FacetKeys {
  static constexpr unsigned kPerFacet = kKeysPerFacet;

  static const float* Point(const float* facetFloats, unsigned c) {
    return facetFloats + kFirstFloat + kFloatsPerKey * c;
  }
  static std::size_t Number(std::size_t facet, unsigned c) { return kKeysPerFacet * facet + c; }
  static const float* PointOf(WeldFacets const& facets, std::uint32_t key) {
    return Point(facets.FacetStart(key / kKeysPerFacet), key % kKeysPerFacet);
  }
};

// The buffers of a round and of the partition being taken up, from the
// scratch. The groups of one round are gathered while the next round's keys
// are scattered over its keys: each has its own buffer.
struct RoundBuffers {
  KeyImage* keys;               // the scattered round, partition after partition
  std::uint32_t* groups;        // its groups, at the positions of its keys
  KeyImage* sortScratch;        // the partition sort's second buffer
  std::uint32_t* slotWords;     // kSlotWordsPerKey per key of the largest partition
  KeyImage* distinctKeys;       // a partition's distinct images (collapsing welds)
  std::uint32_t* sortHistogram; // kPartitionSortHistogramEntries
};

// The histogram: counts each key's bucket into bucketCounts and appends the
// bucket, marked pending, to indices (reserved for every key).
template <class Keys>
void CountBuckets(WeldFacets const& facets, unsigned bucketShift,
                  std::vector<std::uint32_t>& bucketCounts, std::vector<std::uint32_t>& indices) {
  facets.ForEachFacet([&](std::size_t, const float* floats) {
    for (unsigned c = 0; c < Keys::kPerFacet; ++c) {
      std::uint32_t const bucket = OrderImage(Keys::Point(floats, c)[0]) >> bucketShift;
      bucketCounts[bucket]++;
      indices.push_back(bucket | kPendingFlag);
    }
  });
}

// The scatter: one pass in key order over the pending keys. The keys of
// partitions [first, first + gathered) take their group from groups, where
// the write-back left it at their position; the keys of the next scattered
// partitions are copied into roundKeys, partition after partition in key
// order, each with its key number as slot. kFromBuckets (the first pass)
// turns each key's bucket into its partition first. cursors is working
// storage.
template <class Keys, bool kFromBuckets>
void ScatterAndGather(WeldFacets const& facets, WeldPartitionPlan const& plan,
                      std::vector<std::uint32_t> const& partitionOfBucket, std::size_t first,
                      std::uint32_t gathered, std::uint32_t scattered, KeyImage* roundKeys,
                      std::uint32_t const* groups, std::vector<std::uint32_t>& cursors,
                      std::uint32_t* indices) {
  std::uint32_t const active = gathered + scattered;
  // A cursor counts from the start of its own round's buffer.
  auto const roundStart = [&](std::uint32_t q) {
    return plan.PartitionStart(q < gathered ? first : first + gathered);
  };
  cursors.resize(active);
  for (std::uint32_t q = 0; q < active; ++q)
    cursors[q] = static_cast<std::uint32_t>(plan.PartitionStart(first + q) - roundStart(q));
  facets.ForEachFacet([&](std::size_t facet, const float* floats) {
    for (unsigned c = 0; c < Keys::kPerFacet; ++c) {
      std::uint32_t& index = indices[Keys::Number(facet, c)];
      if ((index & kPendingFlag) == 0)
        continue; // gathered in an earlier round
      std::uint32_t partition = index & ~kPendingFlag;
      if (kFromBuckets) {
        partition = partitionOfBucket[partition];
        index = partition | kPendingFlag;
      }
      std::uint32_t const q = partition - static_cast<std::uint32_t>(first);
      if (q >= active)
        continue; // a later round's key
      std::uint32_t const position = cursors[q]++;
      if (q < gathered) {
        PrefetchLine(&groups[position + kGroupsAhead]);
        index = groups[position];
      } else {
        const float* const point = Keys::Point(floats, c);
        PrefetchLine(&roundKeys[position + kKeysAhead]);
        roundKeys[position] =
            KeyImage{OrderImage(point[0]), OrderImage(point[1]), OrderImage(point[2]),
                     static_cast<std::uint32_t>(Keys::Number(facet, c))};
      }
    }
  });
  // Each partition took exactly the keys the histogram counted for it: one
  // more would overwrite its neighbour's, one fewer leaves a slot unwritten.
  for (std::uint32_t q = 0; q < active; ++q)
    assert(cursors[q] == plan.PartitionStart(first + q + 1) - roundStart(q));
}

// A sorted partition. Its sorted keys' slots index firstKeys (the key number
// of each slot's first key, in key order) and slotGroups (each slot's group,
// filled by the walk; it may be firstKeys itself). slots tells, for the
// partition's keys in scatter order, each key's slot and key number.
template <class Slots> struct SortedPartition {
  KeyImage const* sorted;
  std::size_t sortedCount;
  std::uint32_t const* firstKeys;
  std::uint32_t* slotGroups;
  Slots slots;
};

// Every key its own slot, its position in the partition.
struct KeptSlots {
  static constexpr bool kSlotIsPosition = true;
  std::uint32_t const* keyNumbers; // by position
  std::uint32_t SlotOf(std::size_t position) const { return static_cast<std::uint32_t>(position); }
  std::uint32_t KeyNumberOf(std::size_t position) const { return keyNumbers[position]; }
};

// One slot per distinct image.
struct DistinctSlots {
  static constexpr bool kSlotIsPosition = false;
  KeyImage const* keys;          // the scattered keys, key numbers as slots
  std::uint32_t const* distinct; // by position: the key's distinct number
  std::uint32_t SlotOf(std::size_t position) const { return distinct[position]; }
  std::uint32_t KeyNumberOf(std::size_t position) const { return keys[position].slot; }
};

// The sort of a partition whose keys are kept: each key's slot becomes its
// position, so that its group lands where the gather's cursor finds it; the
// key numbers move to the slot words.
SortedPartition<KeptSlots> SortKeptKeys(KeyImage* keys, std::size_t size,
                                        RoundBuffers const& buffers) {
  std::uint32_t* const keyNumbers = buffers.slotWords;
  std::uint32_t* const slotGroups = buffers.slotWords + size;
  for (std::size_t i = 0; i < size; ++i) {
    keyNumbers[i] = keys[i].slot;
    keys[i].slot = static_cast<std::uint32_t>(i);
  }
  KeyImage const* const sorted =
      SortPartition(keys, buffers.sortScratch, size, buffers.sortHistogram);
  return {sorted, size, keyNumbers, slotGroups, KeptSlots{keyNumbers}};
}

// The sort of a partition whose identical images collapse first: only an
// image's first key (the least key number) can start a group, so the walk
// reads that key's number once, then puts the image's group in its place.
SortedPartition<DistinctSlots> SortDistinctImages(KeyImage const* keys, std::size_t size,
                                                  RoundBuffers const& buffers,
                                                  WeldDistinctImages& collapse) {
  std::uint32_t* const firstKeys = buffers.slotWords;
  std::uint32_t* const distinctOf = buffers.slotWords + size;
  std::size_t const distinctCount =
      collapse.Collapse(keys, size, buffers.distinctKeys, firstKeys, distinctOf);
  KeyImage const* const sorted = SortPartition(buffers.distinctKeys, buffers.sortScratch,
                                               distinctCount, buffers.sortHistogram);
  return {sorted, distinctCount, firstKeys, firstKeys, DistinctSlots{keys, distinctOf}};
}

// The walk: takes the sorted keys in order, appends the first key of each
// group that starts to unique and gives each slot its group.
template <class Keys, class Slots>
void WalkGroups(SortedPartition<Slots> partition, WeldFacets const& facets, WeldGroupWalk& walk,
                std::vector<const float*>& unique) {
  for (std::size_t i = 0; i < partition.sortedCount; ++i) {
    std::uint32_t const slot = partition.sorted[i].slot;
    if (walk.Next(partition.sorted[i]))
      unique.push_back(Keys::PointOf(facets, partition.firstKeys[slot]));
    partition.slotGroups[slot] = walk.CurrentGroup();
  }
}

// The write-back: the group of each of the partition's size keys, in
// scatter order, goes to groups at the key's position, where the gather's
// cursor finds it, or, direct, straight into the key's index.
template <class Slots>
void WriteGroupsBack(SortedPartition<Slots> partition, std::size_t size, bool direct,
                     std::uint32_t* groups, std::uint32_t* indices) {
  Slots const slots = partition.slots;
  std::uint32_t const* const slotGroups = partition.slotGroups;
  if (direct) {
    for (std::size_t i = 0; i < size; ++i)
      indices[slots.KeyNumberOf(i)] = slotGroups[slots.SlotOf(i)];
  } else if constexpr (Slots::kSlotIsPosition) {
    std::copy(slotGroups, slotGroups + size, groups); // in one block
  } else {
    for (std::size_t i = 0; i < size; ++i)
      groups[i] = slotGroups[slots.SlotOf(i)];
  }
}

// Reserves the unique list before a round: room for every group of this
// round, or, from the second round on, for the groups of every round at the
// rate of the rounds so far, so that the list is not grown round after
// round; pages never written cost no memory.
void ReserveGroups(std::vector<const float*>& unique, std::size_t round, std::size_t roundStart,
                   std::size_t roundKeyCount, std::size_t keyCount) {
  std::size_t wanted = unique.size() + roundKeyCount;
  if (round > 0) {
    double const atTheRateSoFar = static_cast<double>(unique.size()) *
                                  static_cast<double>(keyCount) / static_cast<double>(roundStart) *
                                  kGroupRateMargin;
    wanted = std::min(wanted, std::max(unique.size(), static_cast<std::size_t>(atTheRateSoFar)));
  }
  if (wanted > unique.capacity())
    unique.reserve(wanted);
}

// Every key has its group: no index still pending, each below the group count.
[[maybe_unused]] bool EveryKeyGrouped(std::vector<std::uint32_t> const& indices,
                                      std::size_t groupCount) {
  return std::all_of(indices.begin(), indices.end(),
                     [&](std::uint32_t group) { return group < groupCount; });
}

// Welds the kKeysPerFacet keys of every facet (FacetKeys).
// kCollapseIdentical sorts each partition's distinct images only, for keys
// that repeat (corners of a closed mesh).
template <unsigned kKeysPerFacet, unsigned kFirstFloat, bool kCollapseIdentical>
void Weld(WeldFacets const& facets, WeldLayout const& layout, WeldScratch* lentScratch,
          std::vector<const float*>& unique, std::vector<std::uint32_t>& indices) {
  using Keys = FacetKeys<kKeysPerFacet, kFirstFloat>;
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
  std::vector<std::uint32_t> partitionOfBucket(std::size_t(1) << bucketBits, 0);
  // Appended, not resized: no zero-fill.
  indices.reserve(keyCount);
  Platform::PrefaultPages(indices.data(), keyCount * sizeof(std::uint32_t));
  CountBuckets<Keys>(facets, kImageBits - bucketBits, partitionOfBucket, indices);
  WeldPartitionPlan const plan(partitionOfBucket, layout.partitionKeys,
                               layout.roundKeys ? layout.roundKeys : facetCount);
  assert(plan.PartitionStart(plan.PartitionCount()) == keyCount);

  std::vector<std::uint32_t> sortHistogram(kPartitionSortHistogramEntries);
  RoundBuffers const buffers{scratch.RoundKeys(plan.LargestRound()),
                             scratch.RoundGroups(plan.LargestRound()),
                             scratch.SortKeys(plan.LargestPartition()),
                             scratch.PartitionWords(kSlotWordsPerKey * plan.LargestPartition()),
                             kCollapseIdentical ? scratch.DistinctKeys(plan.LargestPartition())
                                                : nullptr,
                             sortHistogram.data()};
  WeldDistinctImages collapse;
  std::vector<std::uint32_t> cursors;
  WeldGroupWalk walk;

  ScatterAndGather<Keys, true>(facets, plan, partitionOfBucket, 0, 0,
                               static_cast<std::uint32_t>(plan.RoundEnd(0)), buffers.keys,
                               buffers.groups, cursors, indices.data());
  for (std::size_t round = 0; round < plan.RoundCount(); ++round) {
    std::size_t const first = plan.RoundBegin(round);
    std::uint32_t const partitions = static_cast<std::uint32_t>(plan.RoundEnd(round) - first);
    std::size_t const roundStart = plan.PartitionStart(first);
    std::size_t const roundKeyCount = plan.PartitionStart(plan.RoundEnd(round)) - roundStart;
    ReserveGroups(unique, round, roundStart, roundKeyCount, keyCount);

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
      KeyImage* const keys = buffers.keys + offset;
      auto const walkAndWriteBack = [&](auto const& partition) {
        WalkGroups<Keys>(partition, facets, walk, unique);
        WriteGroupsBack(partition, size, direct, buffers.groups + offset, indices.data());
      };
      if constexpr (kCollapseIdentical)
        walkAndWriteBack(SortDistinctImages(keys, size, buffers, collapse));
      else
        walkAndWriteBack(SortKeptKeys(keys, size, buffers));
    }

    if (!direct)
      ScatterAndGather<Keys, false>(
          facets, plan, partitionOfBucket, first, partitions,
          lastRound ? 0
                    : static_cast<std::uint32_t>(plan.RoundEnd(round + 1) - plan.RoundEnd(round)),
          buffers.keys, buffers.groups, cursors, indices.data());
  }
  assert(unique.size() == std::size_t(walk.CurrentGroup()) + 1);
  assert(EveryKeyGrouped(indices, unique.size()));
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
