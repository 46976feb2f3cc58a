#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// Maps packed colours to style-set positions: an open-addressing table of
// 64-bit slots, (colour << 32) | (position + 1), 0 for an empty slot. In
// front of it sits a direct-mapped table of the same slots, indexed by the
// top five bits of red, green and blue: colours decoded from 15-bit words
// differ in exactly those bits, so all 32768 of them are found with one load
// from 256 KiB that stay in the cache, without a probe that mispredicts.
// Other colours that meet on an entry take turns in it and are found in the
// hash table.
class ColorIndexMap {
public:
  ColorIndexMap() : slots_(kInitialSlots, 0), recent_(kRecentSlots, 0) {}

  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // The position stored for packedColor, or kAbsent. Inline for the common
  // case, a colour found in the direct-mapped table.
  std::uint32_t Find(std::uint32_t packedColor) {
    std::uint64_t const recent = recent_[RecentSlotOf(packedColor)];
    if (static_cast<std::uint32_t>(recent >> 32) == packedColor && recent != 0)
      return static_cast<std::uint32_t>(recent) - 1;
    return FindInTable(packedColor);
  }

  // Stores position for a colour not yet present; position is below 2^32 - 1
  // (position + 1 must not wrap to the empty slot's 0).
  void Insert(std::uint32_t packedColor, std::uint32_t position) {
    assert(position != UINT32_MAX);
    assert(slots_[SlotOf(packedColor)] == 0);
    if ((count_ + 1) * kSlotsPerColor > slots_.size())
      Grow();
    std::uint64_t slot = Encode(packedColor, position);
    slots_[SlotOf(packedColor)] = slot;
    recent_[RecentSlotOf(packedColor)] = slot;
    ++count_;
  }

private:
  static constexpr std::size_t kInitialSlots = 1024;
  static constexpr std::size_t kRecentSlots = std::size_t(1) << 15;

  // The hash table's answer; a colour found there takes the direct-mapped
  // entry.
  std::uint32_t FindInTable(std::uint32_t packedColor) {
    std::uint64_t const slot = slots_[SlotOf(packedColor)];
    if (slot == 0)
      return kAbsent;
    recent_[RecentSlotOf(packedColor)] = slot;
    return static_cast<std::uint32_t>(slot) - 1;
  }

  // Bits 3-7 of red, green and blue (red lowest in packedColor).
  static std::size_t RecentSlotOf(std::uint32_t packedColor) {
    return ((packedColor >> 3) & 0x1F) | ((packedColor >> 6) & 0x3E0) |
           ((packedColor >> 9) & 0x7C00);
  }

  // The table stays at most half full, so that a probe ends soon.
  static constexpr std::size_t kSlotsPerColor = 2;

  // A slot comes from the top 24 bits of the colour times 2^64 over the
  // golden ratio, the best-mixed bits of the product: far more slots than
  // the colours of 15-bit words need.
  static constexpr std::uint64_t kGoldenRatioMix = 0x9e3779b97f4a7c15ull;
  static constexpr unsigned kSlotShift = 40;

  static std::uint64_t Encode(std::uint32_t packedColor, std::uint32_t position) {
    return (static_cast<std::uint64_t>(packedColor) << 32) |
           (static_cast<std::uint64_t>(position) + 1);
  }

  // The slot holding packedColor, or the empty slot where it belongs.
  std::size_t SlotOf(std::uint32_t packedColor) const {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((packedColor * kGoldenRatioMix) >> kSlotShift) & mask;
    while (slots_[i] != 0 && static_cast<std::uint32_t>(slots_[i] >> 32) != packedColor)
      i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (std::uint64_t slot : old)
      if (slot != 0)
        slots_[SlotOf(static_cast<std::uint32_t>(slot >> 32))] = slot;
  }

  std::vector<std::uint64_t> slots_;
  std::vector<std::uint64_t> recent_; // direct-mapped, by RecentSlotOf
  std::size_t count_ = 0;
};

} // namespace Orvex::Stl
