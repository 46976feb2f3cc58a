#include "model/WeldScratch.h"

#include "reader/platform/MemoryAdvice.h"

namespace Orvex::Stl {

KeyImage* WeldScratch::Ensure(std::unique_ptr<KeyImage[]>& buffer, std::size_t& capacity,
                              std::size_t count) {
  if (count > capacity) {
    buffer.reset();
    buffer.reset(new KeyImage[count]); // default-initialised: no zero-fill
    Platform::PrefaultPages(buffer.get(), count * sizeof(KeyImage));
    capacity = count;
  }
  return buffer.get();
}

std::uint32_t* WeldScratch::SlotGroups(std::size_t count) {
  if (count > slotGroupCapacity_) {
    slotGroups_.reset();
    slotGroups_.reset(new std::uint32_t[count]);
    Platform::PrefaultPages(slotGroups_.get(), count * sizeof(std::uint32_t));
    slotGroupCapacity_ = count;
  }
  return slotGroups_.get();
}

} // namespace Orvex::Stl
