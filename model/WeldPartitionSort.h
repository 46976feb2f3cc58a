#pragma once

#include "model/WeldKeyImage.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Stl {

// Histogram entries SortPartition needs.
constexpr std::size_t kPartitionSortHistogramEntries = 3 * 2048;

// Sorts keys [0, count) ascending by image, ties by slot (ImageSlotLess),
// between keys and scratch (count entries each; histograms of
// kPartitionSortHistogramEntries). Returns whichever of the two holds the
// result. Keys are ordered by x first with a stable radix sort, then each
// run of equal x by y and z, so the work stays linear in count even when
// every key shares x (or x and y).
KeyImage* SortPartition(KeyImage* keys, KeyImage* scratch, std::size_t count,
                        std::uint32_t* histograms);

} // namespace Orvex::Stl
