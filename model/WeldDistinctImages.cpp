#include "model/WeldDistinctImages.h"

#include "model/PrefetchLine.h"

#include <algorithm>

namespace Orvex::Stl {
namespace {

constexpr std::uint32_t kEmpty = 0xffffffffu;

// How far ahead of the key being entered its successors are fetched: eight
// cache lines.
constexpr std::size_t kKeysAhead = 32;

std::uint32_t HashImage(KeyImage const& key) {
  std::uint64_t h = key.x * 0x9e3779b97f4a7c15ull;
  h ^= key.y * 0xc2b2ae3d27d4eb4full;
  h ^= key.z * 0x165667b19e3779f9ull;
  return static_cast<std::uint32_t>((h ^ (h >> 32)) * 0xff51afd7ed558ccdull >> 32);
}

} // namespace

std::size_t WeldDistinctImages::Collapse(KeyImage const* keys, std::size_t count,
                                         KeyImage* distinct, std::uint32_t* firstSlots,
                                         std::uint32_t* distinctOf) {
  std::size_t capacity = 16;
  while (capacity < 2 * count)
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
