#pragma once

#include "model/WeldKeyImage.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Stl {

// Radix digits are at most this many bits wide, so that a digit's histogram
// (2048 entries) stays small to clear and sum for a partition of a few
// thousand keys; this many digits cover an image.
constexpr unsigned kPartitionSortDigitBits = 11;
constexpr unsigned kPartitionSortDigits =
    (kImageBits + kPartitionSortDigitBits - 1) / kPartitionSortDigitBits;

// Histogram entries SortPartition needs: one histogram per digit.
constexpr std::size_t kPartitionSortHistogramEntries = std::size_t(kPartitionSortDigits)
                                                       << kPartitionSortDigitBits;

// Sorts keys [0, count) ascending by image, ties by slot (ImageSlotLess),
// between keys and scratch (count entries each; histograms of
// kPartitionSortHistogramEntries). The keys' slots must ascend (SlotsAscend).
// Returns whichever of the two holds the result. Keys are ordered by x
// first with a stable radix sort, then each run of equal x by y and z, so
// the work stays linear in count even when every key shares x (or x and y).
KeyImage* SortPartition(KeyImage* keys, KeyImage* scratch, std::size_t count,
                        std::uint32_t* histograms);

} // namespace Orvex::Stl
