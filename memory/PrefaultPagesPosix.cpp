/*
 * Asks the Linux kernel, in one madvise call, to back the whole pages of a large fresh range; on
 * other systems the body does nothing.
 */
#include "memory/PrefaultPages.h"

#include "memory/WholePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// Linux 5.14 and later; older kernels refuse the advice, which changes nothing.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

namespace Orvex::Stl {
namespace Platform {

void PrefaultPages(void* begin, std::size_t bytes) {
#if defined(__linux__)
  if (begin == nullptr || bytes < kPrefaultMinimumBytes)
    return;
  static std::uintptr_t const pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(begin);
  // With 4096-byte pages a start of 4100 rounds up to 8192. The result of madvise is dropped
  // because a refusal only leaves the pages to fault on first write.
  WholePages const pages = WholePagesWithin(start, start + bytes, pageBytes);
  if (pages.last > pages.first)
    (void)::madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first,
                    MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

} // namespace Platform
} // namespace Orvex::Stl
