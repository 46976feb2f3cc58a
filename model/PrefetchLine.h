#pragma once

namespace Orvex::Stl {

// Hints the processor to fetch the cache line at address; a hint only; it
// never faults, whatever the address.
inline void PrefetchLine(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

} // namespace Orvex::Stl
