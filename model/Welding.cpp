#include "model/Welding.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>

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

std::size_t HashImage(DistinctKey const& key) {
  std::uint64_t h = key.x * 0x9e3779b97f4a7c15ull;
  h ^= key.y * 0xc2b2ae3d27d4eb4full;
  h ^= key.z * 0x165667b19e3779f9ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

// Open-addressing set of distinct key images. Slots hold positions in the
// distinct list; the table doubles before it is half full.
class DistinctKeyTable {
public:
  explicit DistinctKeyTable(std::size_t expectedKeys) {
    std::size_t capacity = 64;
    while (capacity < expectedKeys)
      capacity *= 2;
    slots_.assign(capacity, kEmptySlot);
    mask_ = capacity - 1;
  }

  // The id of the key's image, appending it to distinct when it is new.
  std::uint32_t Insert(DistinctKey key, std::vector<DistinctKey>& distinct) {
    std::size_t slot = HashImage(key) & mask_;
    for (;;) {
      std::uint32_t const held = slots_[slot];
      if (held == kEmptySlot)
        break;
      if (SameImage(distinct[held], key))
        return held;
      slot = (slot + 1) & mask_;
    }
    key.id = static_cast<std::uint32_t>(distinct.size());
    distinct.push_back(key);
    slots_[slot] = key.id;
    if (2 * distinct.size() > slots_.size())
      Grow(distinct);
    return key.id;
  }

private:
  static constexpr std::uint32_t kEmptySlot = 0xffffffffu; // never an id: ids < 2^32 - 1

  void Grow(std::vector<DistinctKey> const& distinct) {
    slots_.assign(2 * slots_.size(), kEmptySlot);
    mask_ = slots_.size() - 1;
    for (DistinctKey const& key : distinct) {
      std::size_t slot = HashImage(key) & mask_;
      while (slots_[slot] != kEmptySlot)
        slot = (slot + 1) & mask_;
      slots_[slot] = key.id;
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
};

// LSD radix sort of distinct images, ascending by (x, y, z). Each 32-bit
// image is taken as digits of 11, 11 and 10 bits; a digit that is the same
// for every key costs no pass. The result is in keys; scratch is reused.
void RadixSortImages(std::vector<DistinctKey>& keys, std::vector<DistinctKey>& scratch) {
  constexpr unsigned kDigitCount = 9;
  constexpr unsigned kRadix = 1u << 11;
  struct Digit {
    unsigned word; // 0 = x, 1 = y, 2 = z
    unsigned shift;
    std::uint32_t mask;
  };
  // Least significant first: z's low bits up to x's high bits.
  static constexpr std::array<Digit, kDigitCount> kDigits = {{{2, 0, 0x7ff},
                                                              {2, 11, 0x7ff},
                                                              {2, 22, 0x3ff},
                                                              {1, 0, 0x7ff},
                                                              {1, 11, 0x7ff},
                                                              {1, 22, 0x3ff},
                                                              {0, 0, 0x7ff},
                                                              {0, 11, 0x7ff},
                                                              {0, 22, 0x3ff}}};
  auto digitOf = [](DistinctKey const& key, Digit const& digit) {
    std::uint32_t const word = digit.word == 0 ? key.x : digit.word == 1 ? key.y : key.z;
    return (word >> digit.shift) & digit.mask;
  };

  std::size_t const count = keys.size();
  std::vector<std::size_t> histograms(kDigitCount * kRadix, 0);
  for (DistinctKey const& key : keys) {
    histograms[0 * kRadix + (key.z & 0x7ff)]++;
    histograms[1 * kRadix + ((key.z >> 11) & 0x7ff)]++;
    histograms[2 * kRadix + (key.z >> 22)]++;
    histograms[3 * kRadix + (key.y & 0x7ff)]++;
    histograms[4 * kRadix + ((key.y >> 11) & 0x7ff)]++;
    histograms[5 * kRadix + (key.y >> 22)]++;
    histograms[6 * kRadix + (key.x & 0x7ff)]++;
    histograms[7 * kRadix + ((key.x >> 11) & 0x7ff)]++;
    histograms[8 * kRadix + (key.x >> 22)]++;
  }

  scratch.resize(count);
  for (unsigned pass = 0; pass < kDigitCount; ++pass) {
    std::size_t* const histogram = &histograms[pass * kRadix];
    Digit const& digit = kDigits[pass];
    if (histogram[digitOf(keys[0], digit)] == count)
      continue; // every key has this digit: the pass would change nothing
    std::size_t offset = 0;
    for (unsigned bucket = 0; bucket < kRadix; ++bucket) {
      std::size_t const bucketSize = histogram[bucket];
      histogram[bucket] = offset;
      offset += bucketSize;
    }
    for (DistinctKey const& key : keys)
      scratch[histogram[digitOf(key, digit)]++] = key;
    keys.swap(scratch);
  }
}

// True when the grouping test separates two coordinates: the difference is
// taken in single precision, its magnitude compared in double. A NaN
// difference never separates.
bool CoordinateDiffers(float representative, float key) {
  float const difference = representative - key;
  return std::fabs(static_cast<double>(difference)) > WeldTolerance;
}

// Welds the keysPerFacet keys of every facet; key c of facet f is the float
// triple at facetStarts[f] + firstFloat + 3c and has number keysPerFacet * f + c.
void Weld(std::vector<const float*> const& facetStarts, unsigned keysPerFacet, unsigned firstFloat,
          std::vector<const float*>& unique, std::vector<std::uint32_t>& indices) {
  unique.clear();
  indices.clear();
  std::size_t const facetCount = facetStarts.size();
  if (facetCount == 0)
    return;
  // Key numbers and group numbers are 32-bit; the empty hash slot takes the
  // largest value.
  if (facetCount > (std::numeric_limits<std::uint32_t>::max() - 1) / keysPerFacet)
    throw std::length_error("too many keys to weld with 32-bit indices");
  std::size_t const keyCount = facetCount * keysPerFacet;

  // Collapse keys of identical image: they are adjacent in any sorted order
  // and always fall into the same group. indices first holds distinct ids.
  indices.resize(keyCount);
  std::vector<DistinctKey> distinct;
  std::vector<std::uint32_t> firstKey; // by distinct id: first key number of that image
  {
    DistinctKeyTable table(keyCount / 2);
    std::size_t keyNumber = 0;
    for (const float* facet : facetStarts) {
      for (unsigned corner = 0; corner < keysPerFacet; ++corner, ++keyNumber) {
        const float* point = facet + firstFloat + 3 * corner;
        DistinctKey const key{OrderImage(point[0]), OrderImage(point[1]), OrderImage(point[2]), 0};
        std::uint32_t const id = table.Insert(key, distinct);
        if (id == firstKey.size())
          firstKey.push_back(static_cast<std::uint32_t>(keyNumber));
        indices[keyNumber] = id;
      }
    }
  }

  {
    std::vector<DistinctKey> scratch;
    RadixSortImages(distinct, scratch);
  }

  // Grouping pass over the sorted distinct keys. firstKey is overwritten
  // with each distinct key's group once its representative is known.
  auto keyPoint = [&](std::uint32_t keyNumber) {
    return facetStarts[keyNumber / keysPerFacet] + firstFloat + 3 * (keyNumber % keysPerFacet);
  };
  std::vector<const float*> representatives;
  std::uint32_t group = 0;
  float repX = 0, repY = 0, repZ = 0;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    DistinctKey const& key = distinct[i];
    float const x = ImageValue(key.x);
    float const y = ImageValue(key.y);
    float const z = ImageValue(key.z);
    bool const startsGroup = i == 0 || CoordinateDiffers(repX, x) || CoordinateDiffers(repY, y) ||
                             CoordinateDiffers(repZ, z);
    if (startsGroup) {
      representatives.push_back(keyPoint(firstKey[key.id]));
      group = static_cast<std::uint32_t>(representatives.size() - 1);
      repX = x;
      repY = y;
      repZ = z;
    }
    firstKey[key.id] = group;
  }

  unique.reserve(representatives.size());
  unique.assign(representatives.begin(), representatives.end());
  for (std::uint32_t& index : indices)
    index = firstKey[index];
}

} // namespace

void WeldNormals(std::vector<const float*> const& facetStarts, std::vector<const float*>& normals,
                 std::vector<std::uint32_t>& normalIndices) {
  Weld(facetStarts, 1, 0, normals, normalIndices);
}

void WeldVertices(std::vector<const float*> const& facetStarts, std::vector<const float*>& vertices,
                  std::vector<std::uint32_t>& vertexIndices) {
  Weld(facetStarts, 3, 3, vertices, vertexIndices);
}

} // namespace Orvex
