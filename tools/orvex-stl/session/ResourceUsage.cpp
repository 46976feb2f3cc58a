/*
 * Asks the system for the peak resident set and scales it: 2048 kibibytes are returned as 2097152.
 */
#include "tools/orvex-stl/session/ResourceUsage.h"

#include <sys/resource.h>

namespace OrvexTool {

std::uint64_t PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
    return 0;
  // Linux reports kibibytes.
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

} // namespace OrvexTool
