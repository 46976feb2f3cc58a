#pragma once

#include "model/WeldKeyImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvex::Stl {

// Scratch memory of the welds, kept between them so that the vertex weld
// reuses what the normal weld touched instead of faulting in fresh pages.
// Every buffer is left uninitialised; a request larger than the buffer
// replaces it (contents are not kept).
class WeldScratch {
public:
  KeyImage* RoundKeys(std::size_t count) { return Ensure(roundKeys_, roundCapacity_, count); }
  KeyImage* SortKeys(std::size_t count) { return Ensure(sortKeys_, sortCapacity_, count); }
  KeyImage* DistinctKeys(std::size_t count) {
    return Ensure(distinctKeys_, distinctCapacity_, count);
  }
  std::uint32_t* SlotGroups(std::size_t count);

private:
  static KeyImage* Ensure(std::unique_ptr<KeyImage[]>& buffer, std::size_t& capacity,
                          std::size_t count);

  std::unique_ptr<KeyImage[]> roundKeys_;
  std::size_t roundCapacity_ = 0;
  std::unique_ptr<KeyImage[]> sortKeys_;
  std::size_t sortCapacity_ = 0;
  std::unique_ptr<KeyImage[]> distinctKeys_;
  std::size_t distinctCapacity_ = 0;
  std::unique_ptr<std::uint32_t[]> slotGroups_;
  std::size_t slotGroupCapacity_ = 0;
};

} // namespace Orvex::Stl
