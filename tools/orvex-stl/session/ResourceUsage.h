#pragma once

#include <cstdint>

namespace OrvexTool {

// The largest resident set the process has had so far, in bytes (from
// getrusage); 0 when the system does not tell.
std::uint64_t PeakResidentBytes();

} // namespace OrvexTool
