#include "reader/platform/MemoryAdvice.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Orvex::Stl {
namespace Platform {

void AdviseHugePages(void* address, std::size_t byteCount) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t(1) << 21;
  std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(address);
  std::uintptr_t const begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t const end = (start + byteCount) & ~(kHugePage - 1);
  if (address != nullptr && end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint; errors ignored
#else
  (void)address;
  (void)byteCount;
#endif
}

} // namespace Platform
} // namespace Orvex::Stl
