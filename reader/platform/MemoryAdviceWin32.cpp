#include "reader/platform/MemoryAdvice.h"

// Windows offers neither hint in a form that fits, so both do nothing:
// - Dropping pages of a read-only file view while keeping its contents:
//   DiscardVirtualMemory and OfferVirtualMemory are for private memory and
//   leave the contents undefined, the opposite of what ReleaseMappedPages
//   promises. The system trims clean file-backed pages from the working set
//   itself when memory runs short, and each window's view is unmapped
//   whole when it is given back.
// - Mapping in fresh memory before its first write: PrefetchVirtualMemory
//   reads pages that have a backing store into memory; pages of fresh
//   private memory have none, and are still made on the first write.

namespace Orvex::Stl {
namespace Platform {

const std::uint8_t* ReleaseMappedPages(const std::uint8_t* begin, const std::uint8_t* end) {
  (void)end;
  return begin;
}

void PrefaultPages(void* begin, std::size_t bytes) {
  (void)begin;
  (void)bytes;
}

} // namespace Platform
} // namespace Orvex::Stl
