#include "model/Welding.h"

#include "reader/FacetChunk.h"
#include "reader/platform/MemoryAdvice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Orvex {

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

// The weld orders keys lexicographically with -0 read as +0 and every NaN
// equal to every other NaN and above +infinity: a strict weak order for any
// bit pattern, and exactly PointLess on NaN-free keys. Each coordinate maps
// to an unsigned image whose integer order is that order, so equal images
// are keys the order cannot tell apart.
constexpr std::uint32_t kNanImage = 0xffffffffu;

std::uint32_t OrderImage(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & 0x7fffffffu) > 0x7f800000u)
    return kNanImage;
  if (bits == 0x80000000u)
    bits = 0; // negative zero
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

// The float whose image this is: +0 for zero, a quiet NaN for kNanImage.
// The grouping test gives the same answer for it as for any float of the
// same image (the sign of a zero and a NaN's payload never change |a - b|
// against the tolerance).
float ImageValue(std::uint32_t image) {
  std::uint32_t const bits = (image & 0x80000000u) ? (image & 0x7fffffffu) : ~image;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Hints the processor to fetch the cache line at address; the tables below
// are far larger than the caches and are probed in random order.
inline void PrefetchLine(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// One distinct key: its three images and its number in order of first
// appearance.
struct DistinctKey {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t z;
  std::uint32_t id;
};

bool SameImage(DistinctKey const& a, DistinctKey const& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::uint64_t HashImage(DistinctKey const& key) {
  std::uint64_t h = key.x * 0x9e3779b97f4a7c15ull;
  h ^= key.y * 0xc2b2ae3d27d4eb4full;
  h ^= key.z * 0x165667b19e3779f9ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Open-addressing set of distinct key images, the images held in the slots
// so that a probe touches one cache line. It doubles before it is three
// quarters full.
class DistinctKeyTable {
public:
  static constexpr std::uint32_t kEmptyId = 0xffffffffu; // never an id: ids < 2^32 - 1

  explicit DistinctKeyTable(std::size_t expectedDistinct) {
    std::size_t capacity = 64;
    while (!HasRoom(capacity, expectedDistinct))
      capacity *= 2;
    Allocate(capacity);
  }

  void Prefetch(std::uint64_t hash) const { PrefetchLine(&slots_[hash & mask_]); }

  // The id of the key's image (hash is HashImage of it); a new image gets the
  // next id in order of appearance.
  std::uint32_t Insert(DistinctKey const& key, std::uint64_t hash) {
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      DistinctKey& held = slots_[slot];
      if (held.id == kEmptyId) {
        held = key;
        held.id = static_cast<std::uint32_t>(count_++);
        std::uint32_t const id = held.id;
        if (!HasRoom(slots_.size(), count_))
          Grow();
        return id;
      }
      if (SameImage(held, key))
        return held.id;
    }
  }

  std::size_t Count() const { return count_; }

  // Moves the distinct keys to the front of the storage and hands it over:
  // entries [0, Count()) are the keys, and the rest is free.
  std::vector<DistinctKey> TakeKeys() {
    std::size_t kept = 0;
    for (DistinctKey const& slot : slots_)
      if (slot.id != kEmptyId)
        slots_[kept++] = slot;
    count_ = 0;
    return std::move(slots_);
  }

private:
  static bool HasRoom(std::size_t capacity, std::size_t count) { return 4 * count <= 3 * capacity; }

  void Allocate(std::size_t capacity) {
    std::vector<DistinctKey> fresh;
    fresh.reserve(capacity);
    // Probed at random: huge pages spare most address-translation misses.
    Platform::AdviseHugePages(fresh.data(), capacity * sizeof(DistinctKey));
    fresh.assign(capacity, DistinctKey{0, 0, 0, kEmptyId});
    slots_.swap(fresh);
    mask_ = capacity - 1;
  }

  void Grow() {
    std::vector<DistinctKey> old;
    old.swap(slots_);
    Allocate(2 * old.size());
    for (DistinctKey const& key : old) {
      if (key.id == kEmptyId)
        continue;
      std::size_t slot = HashImage(key) & mask_;
      while (slots_[slot].id != kEmptyId)
        slot = (slot + 1) & mask_;
      slots_[slot] = key;
    }
  }

  std::vector<DistinctKey> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Radix digits of a key image, least significant first: z's low bits up to
// x's high bits. Each 32-bit image is taken as digits of 11, 11 and 10 bits.
constexpr unsigned kRadix = 1u << 11;

inline std::uint32_t DigitOf(DistinctKey const& key, unsigned digit) {
  std::uint32_t const word = digit < 3 ? key.z : digit < 6 ? key.y : key.x;
  unsigned const shift = 11 * (digit % 3);
  return (word >> shift) & (digit % 3 == 2 ? 0x3ffu : 0x7ffu);
}

// Digits 0 to 7 (z, y, and x below its top 10 bits) of the keys in a part.
constexpr unsigned kPartDigits = 8;

// Counts digits 0 to 7 of keys [0, count) into histograms (kRadix entries
// per digit).
void CountPartDigits(DistinctKey const* keys, std::size_t count, std::uint32_t* histograms) {
  std::fill(histograms, histograms + kPartDigits * kRadix, std::uint32_t(0));
  for (std::size_t i = 0; i < count; ++i) {
    DistinctKey const& key = keys[i];
    histograms[0 * kRadix + (key.z & 0x7ff)]++;
    histograms[1 * kRadix + ((key.z >> 11) & 0x7ff)]++;
    histograms[2 * kRadix + (key.z >> 22)]++;
    histograms[3 * kRadix + (key.y & 0x7ff)]++;
    histograms[4 * kRadix + ((key.y >> 11) & 0x7ff)]++;
    histograms[5 * kRadix + (key.y >> 22)]++;
    histograms[6 * kRadix + (key.x & 0x7ff)]++;
    histograms[7 * kRadix + ((key.x >> 11) & 0x7ff)]++;
  }
}

// Stable scatter of keys [0, count) into out by the bits of one member
// selected by shift and mask; histogram holds that digit's counts and is
// consumed.
template <std::uint32_t DistinctKey::*kWord>
void ScatterBy(DistinctKey const* keys, DistinctKey* out, std::size_t count, unsigned shift,
               std::uint32_t mask, std::uint32_t* histogram) {
  std::uint32_t offset = 0;
  for (unsigned bucket = 0; bucket < kRadix; ++bucket) {
    std::uint32_t const bucketSize = histogram[bucket];
    histogram[bucket] = offset;
    offset += bucketSize;
  }
  for (std::size_t i = 0; i < count; ++i)
    out[histogram[(keys[i].*kWord >> shift) & mask]++] = keys[i];
}

void ScatterByDigit(DistinctKey const* keys, DistinctKey* out, std::size_t count, unsigned digit,
                    std::uint32_t* histogram) {
  unsigned const shift = 11 * (digit % 3);
  std::uint32_t const mask = digit % 3 == 2 ? 0x3ffu : 0x7ffu;
  if (digit < 3)
    ScatterBy<&DistinctKey::z>(keys, out, count, shift, mask, histogram);
  else if (digit < 6)
    ScatterBy<&DistinctKey::y>(keys, out, count, shift, mask, histogram);
  else
    ScatterBy<&DistinctKey::x>(keys, out, count, shift, mask, histogram);
}

bool ImageLess(DistinctKey const& a, DistinctKey const& b) {
  if (a.x != b.x)
    return a.x < b.x;
  if (a.y != b.y)
    return a.y < b.y;
  return a.z < b.z;
}

// LSD radix sort of keys [0, count) on digits firstDigit to 7, between keys
// and scratch; a digit that is the same for every key costs no pass.
// Returns whichever of the two holds the result.
DistinctKey* LsdSortPart(DistinctKey* keys, DistinctKey* scratch, std::size_t count,
                         unsigned firstDigit, std::uint32_t* histograms) {
  CountPartDigits(keys, count, histograms);
  for (unsigned digit = firstDigit; digit < kPartDigits; ++digit) {
    std::uint32_t* const histogram = &histograms[digit * kRadix];
    if (histogram[DigitOf(keys[0], digit)] == count)
      continue; // every key has this digit: the pass would change nothing
    ScatterByDigit(keys, scratch, count, digit, histogram);
    std::swap(keys, scratch);
  }
  return keys;
}

// Sorts the keys of a part (equal top 16 bits of x) in place in keys, with
// scratch of the same size. By x first, two passes; keys of equal x are
// rare in curved meshes and are then ordered by y and z run by run, so most
// parts need two passes instead of eight.
void SortPart(DistinctKey* keys, DistinctKey* scratch, std::size_t count,
              std::uint32_t* histograms) {
  if (count <= 64) {
    std::sort(keys, keys + count, ImageLess);
    return;
  }
  DistinctKey* const byX = LsdSortPart(keys, scratch, count, 6, histograms);
  DistinctKey* const other = byX == keys ? scratch : keys;
  for (std::size_t begin = 0; begin < count;) {
    std::size_t end = begin + 1;
    while (end < count && byX[end].x == byX[begin].x)
      ++end;
    std::size_t const run = end - begin;
    if (run > 1024) {
      DistinctKey* const sorted = LsdSortPart(byX + begin, other + begin, run, 0, histograms);
      if (sorted != byX + begin)
        std::copy(sorted, sorted + run, byX + begin);
    } else if (run > 1) {
      std::sort(byX + begin, byX + end, ImageLess);
    }
    begin = end;
  }
  if (byX != keys)
    std::copy(byX, byX + count, keys);
}

// Sorts count distinct images ascending by (x, y, z), using keys and
// scratch (count entries each); returns whichever holds the result. One pass
// splits the keys by the top 16 bits of x (sign, exponent and the leading
// mantissa bits, so even clustered coordinates spread over many parts); each
// part, usually small enough to stay in the cache, is then sorted on the
// digits below, so only the first pass pays for main-memory traffic.
DistinctKey* RadixSortImages(DistinctKey* keys, DistinctKey* scratch, std::size_t count) {
  // The split's fixed cost (two 512 KiB tables and a 65,536-step walk)
  // outweighs a comparison sort of a small mesh; the images are distinct, so
  // both give the same order.
  constexpr std::size_t kComparisonSortLimit = 4096;
  if (count < kComparisonSortLimit) {
    std::sort(keys, keys + count, ImageLess);
    return keys;
  }
  constexpr unsigned kSplitShift = 16;
  constexpr std::size_t kSplitRadix = std::size_t(1) << (32 - kSplitShift);
  std::vector<std::size_t> partStarts(kSplitRadix + 1, 0);
  for (std::size_t i = 0; i < count; ++i)
    partStarts[(keys[i].x >> kSplitShift) + 1]++;
  for (std::size_t part = 0; part < kSplitRadix; ++part)
    partStarts[part + 1] += partStarts[part];
  {
    std::vector<std::size_t> next(partStarts.begin(), partStarts.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
      scratch[next[keys[i].x >> kSplitShift]++] = keys[i];
  }

  // Digits 0 to 7 cover z, y and the low 22 bits of x; with the top 16 bits
  // of x equal inside a part they order it completely.
  std::vector<std::uint32_t> histograms(kPartDigits * kRadix);
  for (std::size_t part = 0; part < kSplitRadix; ++part) {
    std::size_t const begin = partStarts[part];
    std::size_t const size = partStarts[part + 1] - begin;
    if (size < 2)
      continue;
    SortPart(scratch + begin, keys + begin, size, histograms.data());
  }
  return scratch;
}

// True when the grouping test separates two coordinates: the difference is
// taken in single precision, its magnitude compared in double. A NaN
// difference never separates.
bool CoordinateDiffers(float representative, float key) {
  float const difference = representative - key;
  return std::fabs(static_cast<double>(difference)) > WeldTolerance;
}

// How far ahead the loops below prefetch their random accesses.
constexpr std::size_t kPrefetchDistance = 16;

// Welds the kKeysPerFacet keys of every facet; key c of facet f is the float
// triple at facetStarts[f] + kFirstFloat + 3c and has number
// kKeysPerFacet * f + c. expectedShare guesses the fraction of keys that are
// distinct, to size the table once in the common case.
template <unsigned kKeysPerFacet, unsigned kFirstFloat>
void Weld(std::vector<const float*> const& facetStarts, double expectedShare,
          std::vector<const float*>& unique, std::vector<std::uint32_t>& indices) {
  unique.clear();
  indices.clear();
  std::size_t const facetCount = facetStarts.size();
  if (facetCount == 0)
    return;
  // Key numbers and ids are 32-bit; the table's empty marker takes the
  // largest value.
  if (facetCount > (std::numeric_limits<std::uint32_t>::max() - 1) / kKeysPerFacet)
    throw std::length_error("too many keys to weld with 32-bit indices");
  std::size_t const keyCount = facetCount * kKeysPerFacet;
  auto keyPoint = [&](std::size_t keyNumber) {
    return facetStarts[keyNumber / kKeysPerFacet] + kFirstFloat + 3 * (keyNumber % kKeysPerFacet);
  };
  // When the facets lie back to back in one buffer (a binary file read in one
  // window), a key's address follows from its number, and the representatives
  // are listed without reading facetStarts at random.
  std::uintptr_t const firstFacet = reinterpret_cast<std::uintptr_t>(facetStarts[0]);
  bool isContiguous = true;
  for (std::size_t f = 0; f < facetCount && isContiguous; ++f)
    isContiguous = reinterpret_cast<std::uintptr_t>(facetStarts[f]) ==
                   firstFacet + f * kFloatsPerFacet * sizeof(float);

  // Collapse keys of identical image: they are adjacent in any sorted order
  // and always fall into the same group. indices first holds distinct ids.
  indices.resize(keyCount);
  std::vector<std::uint32_t> firstKey; // by distinct id: first key number of that image
  std::vector<DistinctKey> storage;
  std::size_t distinctCount = 0;
  {
    DistinctKeyTable table(static_cast<std::size_t>(static_cast<double>(keyCount) * expectedShare));
    // Images and hashes of a batch first, with their slots prefetched, then
    // the inserts: the probes of a batch overlap instead of waiting in turn.
    constexpr std::size_t kBatch = 32;
    std::array<DistinctKey, kBatch> batch;
    std::array<std::uint64_t, kBatch> hashes;
    for (std::size_t batchStart = 0; batchStart < keyCount; batchStart += kBatch) {
      std::size_t const batchSize = std::min(kBatch, keyCount - batchStart);
      for (std::size_t i = 0; i < batchSize; ++i) {
        const float* point = keyPoint(batchStart + i);
        batch[i] = DistinctKey{OrderImage(point[0]), OrderImage(point[1]), OrderImage(point[2]), 0};
        hashes[i] = HashImage(batch[i]);
        table.Prefetch(hashes[i]);
      }
      for (std::size_t i = 0; i < batchSize; ++i) {
        std::uint32_t const id = table.Insert(batch[i], hashes[i]);
        if (id == firstKey.size())
          firstKey.push_back(static_cast<std::uint32_t>(batchStart + i));
        indices[batchStart + i] = id;
      }
    }
    distinctCount = table.Count();
    storage = table.TakeKeys();
  }
  // The sort's scratch is the table's free tail when that is large enough;
  // otherwise a buffer of its own (growing the table storage instead would
  // hold the old and the new block at once).
  std::vector<DistinctKey> ownScratch;
  DistinctKey* scratch = storage.data() + distinctCount;
  if (storage.size() - distinctCount < distinctCount) {
    ownScratch.resize(distinctCount);
    scratch = ownScratch.data();
  }
  DistinctKey const* const sorted = RadixSortImages(storage.data(), scratch, distinctCount);

  // Grouping pass over the sorted distinct keys. firstKey is overwritten
  // with each distinct key's group once its representative is known.
  std::vector<std::uint32_t> representativeKeys;
  std::uint32_t group = 0;
  float repX = 0, repY = 0, repZ = 0;
  for (std::size_t i = 0; i < distinctCount; ++i) {
    if (i + kPrefetchDistance < distinctCount)
      PrefetchLine(&firstKey[sorted[i + kPrefetchDistance].id]);
    DistinctKey const& key = sorted[i];
    float const x = ImageValue(key.x);
    float const y = ImageValue(key.y);
    float const z = ImageValue(key.z);
    bool const startsGroup = i == 0 || CoordinateDiffers(repX, x) || CoordinateDiffers(repY, y) ||
                             CoordinateDiffers(repZ, z);
    if (startsGroup) {
      representativeKeys.push_back(firstKey[key.id]);
      group = static_cast<std::uint32_t>(representativeKeys.size() - 1);
      repX = x;
      repY = y;
      repZ = z;
    }
    firstKey[key.id] = group;
  }
  std::vector<DistinctKey>().swap(storage);
  std::vector<DistinctKey>().swap(ownScratch);

  std::size_t const groupCount = representativeKeys.size();
  unique.reserve(groupCount);
  if (isContiguous) {
    for (std::size_t g = 0; g < groupCount; ++g) {
      std::uint32_t const keyNumber = representativeKeys[g];
      std::uintptr_t const address =
          firstFacet + (static_cast<std::uintptr_t>(keyNumber / kKeysPerFacet) * kFloatsPerFacet +
                        kFirstFloat + 3 * (keyNumber % kKeysPerFacet)) *
                           sizeof(float);
      unique.push_back(reinterpret_cast<const float*>(address));
    }
  } else {
    for (std::size_t g = 0; g < groupCount; ++g) {
      if (g + kPrefetchDistance < groupCount)
        PrefetchLine(&facetStarts[representativeKeys[g + kPrefetchDistance] / kKeysPerFacet]);
      unique.push_back(keyPoint(representativeKeys[g]));
    }
  }
  for (std::size_t k = 0; k < keyCount; ++k) {
    if (k + kPrefetchDistance < keyCount)
      PrefetchLine(&firstKey[indices[k + kPrefetchDistance]]);
    indices[k] = firstKey[indices[k]];
  }
}

} // namespace

void WeldNormals(std::vector<const float*> const& facetStarts, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices) {
  // Facets of a curved surface rarely share a normal exactly: start with
  // room for all of them distinct.
  Weld<1, 0>(facetStarts, 1.0, normals, normalIndices);
}

void WeldVertices(std::vector<const float*> const& facetStarts, std::vector<const float*>& vertices,
                  std::vector<std::uint32_t>& vertexIndices) {
  // A corner of a closed mesh is shared by about six facets.
  Weld<3, 3>(facetStarts, 1.0 / 6, vertices, vertexIndices);
}

} // namespace Orvex
