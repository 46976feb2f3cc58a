#pragma once

#include <cstdint>

namespace Orvex::Stl {
namespace Platform {

// Drops the whole pages inside [begin, end) from the process's resident
// set and returns the end of what it dropped (begin when nothing). Only for
// bytes of a read-only file mapping, where a later read faults the same
// bytes in again from the file; on any other memory the contents would be
// lost. Only a hint: where the system offers no such advice it drops
// nothing.
const std::uint8_t* ReleaseMappedPages(const std::uint8_t* begin, const std::uint8_t* end);

} // namespace Platform
} // namespace Orvex::Stl
