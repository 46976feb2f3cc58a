#pragma once

#include <cstdint>

namespace Orvex::Stl {
namespace Platform {

// The whole pages inside the addresses [begin, end): begin rounded up and
// end rounded down to a multiple of pageBytes (a power of two). first >=
// last when no whole page fits.
struct WholePages {
  std::uintptr_t first = 0;
  std::uintptr_t last = 0;
};

constexpr WholePages WholePagesWithin(std::uintptr_t begin, std::uintptr_t end,
                                      std::uintptr_t pageBytes) {
  return {(begin + pageBytes - 1) & ~(pageBytes - 1), end & ~(pageBytes - 1)};
}

} // namespace Platform
} // namespace Orvex::Stl
