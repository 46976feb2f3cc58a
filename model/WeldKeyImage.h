#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex::Stl {

// The weld orders keys lexicographically with -0 read as +0 and every NaN
// equal to every other NaN and above +infinity: a strict weak order for any
// bit pattern, and exactly PointLess on NaN-free keys. Each coordinate maps
// to an unsigned image whose integer order is that order, so equal images
// are keys the order cannot tell apart.
constexpr std::uint32_t kNanImage = 0xffffffffu;

// Bits of an image, as of the float it comes from.
constexpr unsigned kImageBits = 32;

// The sign bit of a float, and the bits of +infinity: a magnitude above
// them is a NaN.
constexpr std::uint32_t kFloatSignBit = 0x80000000u;
constexpr std::uint32_t kFloatInfinityBits = 0x7f800000u;

inline std::uint32_t OrderImage(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & ~kFloatSignBit) > kFloatInfinityBits)
    return kNanImage;
  if (bits == kFloatSignBit)
    bits = 0; // negative zero
  return (bits & kFloatSignBit) ? ~bits : (bits | kFloatSignBit);
}

// The float whose image this is: +0 for zero, a quiet NaN for kNanImage.
// The grouping test gives the same answer for it as for any float of the
// same image (the sign of a zero and a NaN's payload never change |a - b|
// against the tolerance).
inline float ImageValue(std::uint32_t image) {
  std::uint32_t const bits = (image & kFloatSignBit) ? (image & ~kFloatSignBit) : ~image;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One key on its way through the weld: the images of its coordinates and
// its slot, a number that ascends with the key number inside a partition
// and so breaks ties between equal images in key order: the key number
// itself as the key is scattered, then its position inside its partition
// (or its distinct number) once the partition is taken up.
struct KeyImage {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t z;
  std::uint32_t slot;
};

// Image order, ties by slot.
inline bool ImageSlotLess(KeyImage const& a, KeyImage const& b) {
  if (a.x != b.x)
    return a.x < b.x;
  if (a.y != b.y)
    return a.y < b.y;
  if (a.z != b.z)
    return a.z < b.z;
  return a.slot < b.slot;
}

// True when the slots of keys [0, count) ascend strictly, as the weld hands
// a partition's keys on: the order then breaks ties between equal images
// in key order.
inline bool SlotsAscend(KeyImage const* keys, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i)
    if (keys[i].slot <= keys[i - 1].slot)
      return false;
  return true;
}

} // namespace Orvex::Stl
