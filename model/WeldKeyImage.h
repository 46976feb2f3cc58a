#pragma once

#include <cstdint>
#include <cstring>

namespace Orvex::Stl {

// The weld orders keys lexicographically with -0 read as +0 and every NaN
// equal to every other NaN and above +infinity: a strict weak order for any
// bit pattern, and exactly PointLess on NaN-free keys. Each coordinate maps
// to an unsigned image whose integer order is that order, so equal images
// are keys the order cannot tell apart.
constexpr std::uint32_t kNanImage = 0xffffffffu;

inline std::uint32_t OrderImage(float value) {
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
inline float ImageValue(std::uint32_t image) {
  std::uint32_t const bits = (image & 0x80000000u) ? (image & 0x7fffffffu) : ~image;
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

} // namespace Orvex::Stl
