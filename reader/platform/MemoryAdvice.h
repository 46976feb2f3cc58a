#pragma once

#include <cstddef>

namespace Orvex::Stl {
namespace Platform {

// Asks the system to back the whole huge pages inside [address, address +
// byteCount) with huge pages once they are touched. Call it on a fresh
// allocation before writing to it. Only a hint: contents and results never
// depend on it, and where the system offers no such advice it does nothing.
// Large buffers filled or probed at random (facet chunks, weld tables) then
// take far fewer page faults and address-translation misses.
void AdviseHugePages(void* address, std::size_t byteCount);

} // namespace Platform
} // namespace Orvex::Stl
