#include "model/WeldDistinctImages.h"

#include "model/PrefetchLine.h"

#include <algorithm>
#include <cassert>

namespace Orvex::Stl {
namespace {

constexpr std::uint32_t kEmpty = 0xffffffffu;

// How far ahead of the key being entered its successors are fetched: eight
// cache lines.
constexpr std::size_t kKeysAhead = 32;

// The table holds at least this many slots, and at least this many slots
// per key, so that it stays at most half full and a probe ends soon.
constexpr std::size_t kMinTableSlots = 16;
constexpr std::size_t kSlotsPerKey = 2;

// Odd 64-bit multipliers with well-mixed bits (2^64 over the golden ratio,
// then constants of well-known 64-bit hashes): each coordinate spreads over
// the whole word, and the last multiply folds the high half into the 32 bits
// kept.
constexpr std::uint64_t kMixX = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kMixY = 0xc2b2ae3d27d4eb4full;
constexpr std::uint64_t kMixZ = 0x165667b19e3779f9ull;
constexpr std::uint64_t kMixFinal = 0xff51afd7ed558ccdull;

std::uint32_t HashImage(KeyImage const& key) {
  std::uint64_t h = key.x * kMixX;
  h ^= key.y * kMixY;
  h ^= key.z * kMixZ;
  return static_cast<std::uint32_t>((h ^ (h >> 32)) * kMixFinal >> 32);
}

} // namespace

std::size_t WeldDistinctImages::Collapse(KeyImage const* keys, std::size_t count,
                                         KeyImage* distinct, std::uint32_t* firstSlots,
                                         std::uint32_t* distinctOf) {
  assert(SlotsAscend(keys, count)); // an image's first key is its least
  std::size_t capacity = kMinTableSlots;
  while (capacity < kSlotsPerKey * count)
    capacity *= 2;
  table_.assign(capacity, kEmpty);
  std::size_t const mask = capacity - 1;
  std::uint32_t distinctCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    KeyImage const& key = keys[i];
    // The keys stream from a round buffer far larger than the cache.
    if (i + kKeysAhead < count)
      PrefetchLine(&keys[i + kKeysAhead]);
    for (std::size_t slot = HashImage(key) & mask;; slot = (slot + 1) & mask) {
      std::uint32_t const held = table_[slot];
      if (held == kEmpty) {
        table_[slot] = distinctCount;
        distinct[distinctCount] = KeyImage{key.x, key.y, key.z, distinctCount};
        firstSlots[distinctCount] = key.slot;
        distinctOf[i] = distinctCount++;
        break;
      }
      KeyImage const& other = distinct[held];
      if (other.x == key.x && other.y == key.y && other.z == key.z) {
        distinctOf[i] = held;
        break;
      }
    }
  }
  return distinctCount;
}

} // namespace Orvex::Stl
