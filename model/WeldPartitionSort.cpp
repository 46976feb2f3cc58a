#include "model/WeldPartitionSort.h"

#include <algorithm>
#include <utility>

namespace Orvex::Stl {
namespace {

// Each 32-bit image is taken as radix digits of 11, 11 and 10 bits, least
// significant first.
constexpr unsigned kRadix = 1u << 11;
constexpr unsigned kDigitShift[3] = {0, 11, 22};
constexpr std::uint32_t kDigitMask[3] = {0x7ffu, 0x7ffu, 0x3ffu};

// Runs of equal x up to this size are ordered by a comparison sort; the
// radix passes' fixed cost outweighs it below.
constexpr std::size_t kRunRadixThreshold = 1024;

// Stable scatter of keys [0, count) into out by one digit of one member;
// histogram holds that digit's counts and is consumed.
template <std::uint32_t KeyImage::*kWord>
void ScatterByDigit(KeyImage const* keys, KeyImage* out, std::size_t count, unsigned digit,
                    std::uint32_t* histogram) {
  std::uint32_t offset = 0;
  for (unsigned bucket = 0; bucket < kRadix; ++bucket) {
    std::uint32_t const bucketSize = histogram[bucket];
    histogram[bucket] = offset;
    offset += bucketSize;
  }
  unsigned const shift = kDigitShift[digit];
  std::uint32_t const mask = kDigitMask[digit];
  for (std::size_t i = 0; i < count; ++i)
    out[histogram[(keys[i].*kWord >> shift) & mask]++] = keys[i];
}

template <std::uint32_t KeyImage::*kWord>
void CountDigits(KeyImage const* keys, std::size_t count, std::uint32_t* histograms) {
  std::fill(histograms, histograms + 3 * kRadix, std::uint32_t(0));
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t const word = keys[i].*kWord;
    histograms[word & 0x7ff]++;
    histograms[kRadix + ((word >> 11) & 0x7ff)]++;
    histograms[2 * kRadix + (word >> 22)]++;
  }
}

// LSD passes over the three digits of one member, between keys and scratch;
// a digit that is the same for every key costs no pass. Returns whichever of
// the two holds the result.
template <std::uint32_t KeyImage::*kWord>
KeyImage* SortByWord(KeyImage* keys, KeyImage* scratch, std::size_t count,
                     std::uint32_t* histograms) {
  CountDigits<kWord>(keys, count, histograms);
  for (unsigned digit = 0; digit < 3; ++digit) {
    std::uint32_t* const histogram = histograms + digit * kRadix;
    if (histogram[(keys[0].*kWord >> kDigitShift[digit]) & kDigitMask[digit]] == count)
      continue; // every key has this digit: the pass would change nothing
    ScatterByDigit<kWord>(keys, scratch, count, digit, histogram);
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
  if (end - begin <= 16) {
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
  if (count <= 64) {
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
