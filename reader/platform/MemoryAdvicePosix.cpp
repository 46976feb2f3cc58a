#include "reader/platform/MemoryAdvice.h"

#include "memory/WholePages.h"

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
  WholePages const pages = WholePagesWithin(reinterpret_cast<std::uintptr_t>(begin),
                                            reinterpret_cast<std::uintptr_t>(end), pageBytes);
  if (begin == nullptr || pages.last <= pages.first)
    return begin;
  if (::madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first, MADV_DONTNEED) != 0)
    return begin; // a hint: the pages stay, nothing else changes
  return begin + (pages.last - reinterpret_cast<std::uintptr_t>(begin));
#else
  (void)end;
  return begin;
#endif
}

} // namespace Platform
} // namespace Orvex::Stl
