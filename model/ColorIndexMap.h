#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// Maps packed colours to style-set positions. Slots are 64-bit,
// (colour << 32) | (position + 1), 0 when empty. A colour sits in its entry
// of a direct-mapped table indexed by the top five bits of red, green and
// blue, or, when another colour holds that entry, in an open-addressing hash
// table behind it. Colours decoded from 15-bit words differ in exactly those
// bits, so all 32768 of them are found with one load from a 256 KiB table
// that stays in the cache, without a probe that mispredicts, and the hash
// table stays small.
class ColorIndexMap {
public:
  ColorIndexMap() : direct_(kDirectSlots, 0), slots_(kInitialSlots, 0) {}

  static constexpr std::uint32_t kAbsent = UINT32_MAX;

  // The position stored for packedColor, or kAbsent. Inline for the common
  // case, a colour in its direct-mapped entry.
  std::uint32_t Find(std::uint32_t packedColor) const {
    std::uint64_t const slot = direct_[DirectSlotOf(packedColor)];
    if (static_cast<std::uint32_t>(slot >> 32) == packedColor && slot != 0)
      return static_cast<std::uint32_t>(slot) - 1;
    return FindInTable(packedColor);
  }

  // Stores position for a colour not yet present; position is below 2^32 - 1
  // (position + 1 must not wrap to the empty slot's 0).
  void Insert(std::uint32_t packedColor, std::uint32_t position) {
    assert(position != UINT32_MAX);
    assert(Find(packedColor) == kAbsent);
    std::uint64_t& direct = direct_[DirectSlotOf(packedColor)];
    if (direct == 0) {
      direct = Encode(packedColor, position);
      return;
    }
    if ((count_ + 1) * kSlotsPerColor > slots_.size())
      Grow();
    slots_[SlotOf(packedColor)] = Encode(packedColor, position);
    ++count_;
  }

private:
  static constexpr std::size_t kDirectSlots = std::size_t(1) << 15;
  static constexpr std::size_t kInitialSlots = 1024;

  std::uint32_t FindInTable(std::uint32_t packedColor) const {
    std::uint64_t const slot = slots_[SlotOf(packedColor)];
    return slot == 0 ? kAbsent : static_cast<std::uint32_t>(slot) - 1;
  }

  // Bits 3-7 of red, green and blue (red lowest in packedColor).
  static std::size_t DirectSlotOf(std::uint32_t packedColor) {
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

  std::vector<std::uint64_t> direct_; // by DirectSlotOf
  std::vector<std::uint64_t> slots_;  // hash table, for colours whose direct entry is taken
  std::size_t count_ = 0;             // colours in slots_
};

} // namespace Orvex::Stl
