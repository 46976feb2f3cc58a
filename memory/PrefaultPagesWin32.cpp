#include "memory/PrefaultPages.h"

// Windows offers no hint that fits: PrefetchVirtualMemory reads pages that
// have a backing store into memory; pages of fresh private memory have
// none, and are still made on the first write.

namespace Orvex::Stl {
namespace Platform {

void PrefaultPages(void* begin, std::size_t bytes) {
  (void)begin;
  (void)bytes;
}

} // namespace Platform
} // namespace Orvex::Stl
