#pragma once

#include "model/WeldKeyImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// Collapses identical images within one partition, so that its sort and
// walk see each image once: corners of a closed mesh repeat about six times.
class WeldDistinctImages {
public:
  // Reads keys [0, count); distinct receives each image once in order of
  // first appearance, its slot replaced by its distinct number; firstSlots
  // the slot that image's first key carried, by distinct number; and
  // distinctOf[i] the distinct number of key i. distinct, firstSlots and
  // distinctOf need room for count entries. Returns the number of distinct
  // images.
  std::size_t Collapse(KeyImage const* keys, std::size_t count, KeyImage* distinct,
                       std::uint32_t* firstSlots, std::uint32_t* distinctOf);

private:
  std::vector<std::uint32_t> table_; // distinct number per slot, kEmpty when free
};

} // namespace Orvex::Stl
