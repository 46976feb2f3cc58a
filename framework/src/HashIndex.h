#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressing index over entries kept elsewhere in a dense list: each
// slot holds (hash << 32) | (position + 1), 0 when empty, and probes run
// linearly. Slots stay at most half full, so a search stops after a probe or
// two, and growing needs only the stored hashes, never the entries. It is
// one flat array: building, copying and releasing it touch no node.
namespace Orvex::HashIndex {

using Slots = std::vector<std::uint64_t>;

constexpr std::uint32_t kNoPosition = UINT32_MAX;

// Folds a full hash to the 32 bits a slot keeps.
inline std::uint32_t Hash32(std::size_t hash) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) ^
                                    (static_cast<std::uint64_t>(hash) >> 32));
}

inline std::uint64_t Encode(std::uint32_t hash, std::uint32_t position) {
  return (static_cast<std::uint64_t>(hash) << 32) | (static_cast<std::uint64_t>(position) + 1);
}

inline std::uint32_t HashOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }

inline std::uint32_t PositionOf(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

// The position of an entry with this hash for which isMatch(position) holds,
// or kNoPosition.
template <typename IsMatch>
std::uint32_t Find(Slots const& slots, std::uint32_t hash, IsMatch const& isMatch) {
  if (slots.empty())
    return kNoPosition;
  std::size_t const mask = slots.size() - 1;
  for (std::size_t i = hash & mask; slots[i] != 0; i = (i + 1) & mask)
    if (HashOf(slots[i]) == hash && isMatch(PositionOf(slots[i])))
      return PositionOf(slots[i]);
  return kNoPosition;
}

// Adds an entry; the slots must have room (Reserve).
inline void Insert(Slots& slots, std::uint32_t hash, std::uint32_t position) {
  std::size_t const mask = slots.size() - 1;
  std::size_t i = hash & mask;
  while (slots[i] != 0)
    i = (i + 1) & mask;
  slots[i] = Encode(hash, position);
}

// Makes room for count entries. On an allocation failure the slots are left
// as they were.
inline void Reserve(Slots& slots, std::size_t count) {
  std::size_t size = slots.empty() ? 16 : slots.size();
  while (count * 2 > size)
    size *= 2;
  if (size == slots.size())
    return;
  Slots grown(size, 0);
  grown.swap(slots);
  for (std::uint64_t slot : grown)
    if (slot != 0)
      Insert(slots, HashOf(slot), PositionOf(slot));
}

// The slot that holds exactly (hash, position); the entry must be present.
inline std::size_t SlotOf(Slots const& slots, std::uint32_t hash, std::uint32_t position) {
  std::size_t const mask = slots.size() - 1;
  std::size_t i = hash & mask;
  while (slots[i] != Encode(hash, position))
    i = (i + 1) & mask;
  return i;
}

// Removes the entry (hash, position), which must be present. Later slots of
// its run move back into the gap where their searches would pass it, so no
// search stops early at it.
inline void Erase(Slots& slots, std::uint32_t hash, std::uint32_t position) {
  std::size_t const mask = slots.size() - 1;
  std::size_t gap = SlotOf(slots, hash, position);
  for (std::size_t next = (gap + 1) & mask; slots[next] != 0; next = (next + 1) & mask) {
    std::size_t const home = HashOf(slots[next]) & mask;
    // The entry at next may fill the gap when its home is not cyclically
    // within (gap, next].
    bool const staysBehindGap =
        gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
    if (!staysBehindGap) {
      slots[gap] = slots[next];
      gap = next;
    }
  }
  slots[gap] = 0;
}

// Gives the entry (hash, from), which must be present, the position to.
inline void Renumber(Slots& slots, std::uint32_t hash, std::uint32_t from, std::uint32_t to) {
  slots[SlotOf(slots, hash, from)] = Encode(hash, to);
}

} // namespace Orvex::HashIndex
