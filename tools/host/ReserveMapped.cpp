#include "tools/host/ReserveMapped.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace OrvexHost {

void PrefaultPages(void* begin, std::size_t bytes) {
#if defined(__linux__)
  // Linux 5.14 and later; an older kernel refuses it and the first writes fault as usual.
  constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE
  if (begin == nullptr || bytes < (std::size_t(8) << 20))
    return;
  auto const page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto const start = reinterpret_cast<std::uintptr_t>(begin);
  // The advice wants a page-aligned start; the partial page before it is left out.
  std::uintptr_t const aligned = (start + page - 1) & ~(page - 1);
  (void)::madvise(reinterpret_cast<void*>(aligned), start + bytes - aligned, kPopulateWrite);
#else
  (void)begin;
  (void)bytes;
#endif
}

} // namespace OrvexHost
