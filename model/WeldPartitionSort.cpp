#include "model/WeldPartitionSort.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

namespace Orvex::Stl {
namespace {

// Runs of equal x up to this size are ordered by a comparison sort; the
// radix passes' fixed cost outweighs it below.
constexpr std::size_t kRunRadixThreshold = 1024;

// Runs of equal x up to this size are ordered by insertion, which beats
// std::sort's set-up on so few keys.
constexpr std::ptrdiff_t kInsertionSortKeys = 16;

// Partitions up to this size are ordered by a comparison sort alone: the
// radix passes' histograms cost more than they save on so few keys.
constexpr std::size_t kComparisonSortKeys = 64;

// Stable scatter of keys [0, count) into out by the digit at shift of one
// member; histogram holds that digit's radix counts and is consumed.
template <std::uint32_t KeyImage::*kWord>
void ScatterByDigit(KeyImage const* keys, KeyImage* out, std::size_t count, unsigned shift,
                    std::uint32_t mask, std::uint32_t* histogram) {
  std::uint32_t offset = 0;
  for (std::uint32_t bucket = 0; bucket <= mask; ++bucket) {
    std::uint32_t const bucketSize = histogram[bucket];
    histogram[bucket] = offset;
    offset += bucketSize;
  }
  for (std::size_t i = 0; i < count; ++i)
    out[histogram[(keys[i].*kWord >> shift) & mask]++] = keys[i];
}

// Counts kDigits digits of width bits, least significant first, into
// consecutive histograms of 1 << width entries.
template <std::uint32_t KeyImage::*kWord, unsigned kDigits>
void CountDigits(KeyImage const* keys, std::size_t count, unsigned width,
                 std::uint32_t* histograms) {
  std::uint32_t const radix = 1u << width;
  std::uint32_t const mask = radix - 1;
  std::fill(histograms, histograms + kDigits * radix, std::uint32_t(0));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t const word = keys[i].*kWord;
    for (unsigned digit = 0; digit < kDigits; ++digit)
      histograms[digit * radix + ((word >> (digit * width)) & mask)]++;
  }
}

// LSD passes over one member, between keys and scratch. Only the bits in
// which the keys differ are sorted on (a partition's keys share the high
// bits of x), in as few digits as fit kPartitionSortDigitBits, each as narrow as that
// allows: small histograms are cheap to clear and sum for a few thousand
// keys. A digit that is the same for every key costs no pass. Returns
// whichever of the two holds the result.
template <std::uint32_t KeyImage::*kWord>
KeyImage* SortByWord(KeyImage* keys, KeyImage* scratch, std::size_t count,
                     std::uint32_t* histograms) {
  std::uint32_t const first = keys[0].*kWord;
  std::uint32_t differing = 0;
  for (std::size_t i = 1; i < count; ++i)
    differing |= keys[i].*kWord ^ first;
  if (differing == 0)
    return keys;
  unsigned bits = 0;
  while (bits < kImageBits && (differing >> bits) != 0)
    ++bits;
  unsigned const digits = (bits + kPartitionSortDigitBits - 1) / kPartitionSortDigitBits;
  unsigned const width = (bits + digits - 1) / digits;
  static_assert(kPartitionSortDigits == 3, "one to three digits are counted below");
  if (digits == 1)
    CountDigits<kWord, 1>(keys, count, width, histograms);
  else if (digits == 2)
    CountDigits<kWord, 2>(keys, count, width, histograms);
  else
    CountDigits<kWord, 3>(keys, count, width, histograms);
  std::uint32_t const mask = (1u << width) - 1;
  for (unsigned digit = 0; digit < digits; ++digit) {
    std::uint32_t* const histogram = histograms + (digit << width);
    unsigned const shift = digit * width;
    if (histogram[(first >> shift) & mask] == count)
      continue; // every key has this digit: the pass would change nothing
    ScatterByDigit<kWord>(keys, scratch, count, shift, mask, histogram);
    std::swap(keys, scratch);
  }
  return keys;
}

struct YzSlotLess {
  bool operator()(KeyImage const& a, KeyImage const& b) const {
    if (a.y != b.y)
      return a.y < b.y;
    if (a.z != b.z)
      return a.z < b.z;
    return a.slot < b.slot;
  }
};

// Orders a short run of equal x by (y, z, slot). Runs of identical keys (a
// corner shared by several facets) are common and already in slot order.
void SortShortRun(KeyImage* begin, KeyImage* end) {
  KeyImage const* key = begin + 1;
  while (key != end && key->y == begin->y && key->z == begin->z)
    ++key;
  if (key == end)
    return;
  if (end - begin <= kInsertionSortKeys) {
    for (KeyImage* next = begin + 1; next != end; ++next) {
      KeyImage const moving = *next;
      KeyImage* hole = next;
      for (; hole != begin && YzSlotLess()(moving, hole[-1]); --hole)
        *hole = hole[-1];
      *hole = moving;
    }
    return;
  }
  std::sort(begin, end, YzSlotLess());
}

} // namespace

KeyImage* SortPartition(KeyImage* keys, KeyImage* scratch, std::size_t count,
                        std::uint32_t* histograms) {
  assert(SlotsAscend(keys, count));
  if (count <= kComparisonSortKeys) {
    std::sort(keys, keys + count,
              [](KeyImage const& a, KeyImage const& b) { return ImageSlotLess(a, b); });
    return keys;
  }
  // Keys arrive in slot order and every pass is stable: ties stay in slot order.
  KeyImage* const byX = SortByWord<&KeyImage::x>(keys, scratch, count, histograms);
  KeyImage* const other = byX == keys ? scratch : keys;
  for (std::size_t begin = 0; begin < count;) {
    std::size_t end = begin + 1;
    while (end < count && byX[end].x == byX[begin].x)
      ++end;
    std::size_t const run = end - begin;
    if (run > kRunRadixThreshold) {
      KeyImage* const byZ = SortByWord<&KeyImage::z>(byX + begin, other + begin, run, histograms);
      KeyImage* const byY = SortByWord<&KeyImage::y>(
          byZ, byZ == byX + begin ? other + begin : byX + begin, run, histograms);
      if (byY != byX + begin)
        std::copy(byY, byY + run, byX + begin);
    } else if (run > 1) {
      SortShortRun(byX + begin, byX + end);
    }
    begin = end;
  }
  return byX;
}

} // namespace Orvex::Stl
