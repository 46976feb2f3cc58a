#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Stl {
namespace Platform {

// Drops the whole pages inside [begin, end) from the process's resident
// set and returns the end of what it dropped (begin when nothing). Only for
// bytes of a read-only file mapping, where a later read faults the same
// bytes in again from the file; on any other memory the contents would be
// lost. Only a hint: where the system offers no such advice it drops
// nothing.
const std::uint8_t* ReleaseMappedPages(const std::uint8_t* begin, const std::uint8_t* end);

// Maps in the pages of fresh memory [begin, begin + bytes) in one go, ready
// for writing, before the memory is first written: cheaper than a fault per
// page on first touch. Contents do not change. Only a hint: ranges below
// kPrefaultMinimumBytes are not worth the call and are left alone, and
// where the system offers no such advice nothing happens.
void PrefaultPages(void* begin, std::size_t bytes);

constexpr std::size_t kPrefaultMinimumBytes = std::size_t(8) << 20;

} // namespace Platform
} // namespace Orvex::Stl
