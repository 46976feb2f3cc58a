#include "reader/platform/MemoryAdvice.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Orvex::Stl {
namespace Platform {

#if defined(__linux__)
namespace {
std::uintptr_t PageBytes() {
  static std::uintptr_t const pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return pageBytes;
}
} // namespace
#endif

const std::uint8_t* ReleaseMappedPages(const std::uint8_t* begin, const std::uint8_t* end) {
#if defined(__linux__) && defined(MADV_DONTNEED)
  std::uintptr_t const pageBytes = PageBytes();
  // Whole pages only, rounded inwards: a page shared with bytes outside the
  // range stays.
  std::uintptr_t const first =
      (reinterpret_cast<std::uintptr_t>(begin) + pageBytes - 1) & ~(pageBytes - 1);
  std::uintptr_t const last = reinterpret_cast<std::uintptr_t>(end) & ~(pageBytes - 1);
  if (begin == nullptr || last <= first)
    return begin;
  if (::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
    return begin; // a hint: the pages stay, nothing else changes
  return begin + (last - reinterpret_cast<std::uintptr_t>(begin));
#else
  (void)end;
  return begin;
#endif
}

// Linux 5.14 and later; older kernels refuse the advice, which changes nothing.
#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

void PrefaultPages(void* begin, std::size_t bytes) {
#if defined(__linux__)
  if (begin == nullptr || bytes < kPrefaultMinimumBytes)
    return;
  std::uintptr_t const pageBytes = PageBytes();
  // Whole pages only; a partial page at either end faults on its first write as usual.
  std::uintptr_t const first =
      (reinterpret_cast<std::uintptr_t>(begin) + pageBytes - 1) & ~(pageBytes - 1);
  std::uintptr_t const last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(pageBytes - 1);
  if (last > first)
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

} // namespace Platform
} // namespace Orvex::Stl
