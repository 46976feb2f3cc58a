#pragma once

#include <cstddef>

namespace Orvex::Stl {
namespace Platform {

// Maps in the whole pages of fresh memory [begin, begin + bytes) in one go,
// ready for writing, before the memory is first written: cheaper than a
// fault per page on first touch. A partial page at either end is left to
// fault on its first write as usual, so nothing outside the range is
// touched. Contents do not change. Only a hint: ranges below
// kPrefaultMinimumBytes are not worth the call and are left alone, and where
// the system offers no such advice nothing happens.
void PrefaultPages(void* begin, std::size_t bytes);

constexpr std::size_t kPrefaultMinimumBytes = std::size_t(8) << 20;

} // namespace Platform
} // namespace Orvex::Stl
