/*
 * Prefaults each scratch buffer that Ensure has just allocated.
 */
#include "model/WeldScratch.h"

#include "memory/PrefaultPages.h"

namespace Orvex::Stl {

void WeldScratch::Prefault(void* buffer, std::size_t bytes) {
  Platform::PrefaultPages(buffer, bytes);
}

} // namespace Orvex::Stl
