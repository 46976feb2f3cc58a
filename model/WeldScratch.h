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
  std::uint32_t* RoundGroups(std::size_t count) {
    return Ensure(roundGroups_, roundGroupCapacity_, count);
  }
  KeyImage* SortKeys(std::size_t count) { return Ensure(sortKeys_, sortCapacity_, count); }
  KeyImage* DistinctKeys(std::size_t count) {
    return Ensure(distinctKeys_, distinctCapacity_, count);
  }
  std::uint32_t* PartitionWords(std::size_t count) {
    return Ensure(partitionWords_, partitionWordCapacity_, count);
  }

private:
  template <class T>
  static T* Ensure(std::unique_ptr<T[]>& buffer, std::size_t& capacity, std::size_t count) {
    if (count > capacity) {
      buffer.reset();
      buffer.reset(new T[count]); // default-initialised: no zero-fill
      Prefault(buffer.get(), count * sizeof(T));
      capacity = count;
    }
    return buffer.get();
  }
  // Maps the fresh buffer's pages in one call rather than a fault a page.
  static void Prefault(void* buffer, std::size_t bytes);

  std::unique_ptr<KeyImage[]> roundKeys_;
  std::size_t roundCapacity_ = 0;
  std::unique_ptr<std::uint32_t[]> roundGroups_;
  std::size_t roundGroupCapacity_ = 0;
  std::unique_ptr<KeyImage[]> sortKeys_;
  std::size_t sortCapacity_ = 0;
  std::unique_ptr<KeyImage[]> distinctKeys_;
  std::size_t distinctCapacity_ = 0;
  std::unique_ptr<std::uint32_t[]> partitionWords_;
  std::size_t partitionWordCapacity_ = 0;
};

} // namespace Orvex::Stl
