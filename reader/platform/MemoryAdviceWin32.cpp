#include "reader/platform/MemoryAdvice.h"

// Windows offers no hint that fits, so nothing is dropped: to drop pages of a
// read-only file view while keeping its contents, DiscardVirtualMemory and
// OfferVirtualMemory are for private memory and leave the contents
// undefined, the opposite of what ReleaseMappedPages promises. The system
// trims clean file-backed pages from the working set itself when memory runs
// short, and each window's view is unmapped whole when it is given back.

namespace Orvex::Stl {
namespace Platform {

const std::uint8_t* ReleaseMappedPages(const std::uint8_t* begin, const std::uint8_t* end) {
  (void)end;
  return begin;
}

} // namespace Platform
} // namespace Orvex::Stl
