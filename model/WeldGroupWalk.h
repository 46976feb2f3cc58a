#pragma once

#include "model/WeldKeyImage.h"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace Orvex::Stl {

// Points closer than this in every coordinate to their group's first point
// weld into one.
constexpr double WeldTolerance = 1e-6;

// True when the grouping test separates two coordinates: the difference is
// taken in single precision, its magnitude compared in double. A NaN
// difference never separates.
inline bool CoordinateDiffers(float representative, float key) {
  float const difference = representative - key;
  return std::fabs(static_cast<double>(difference)) > WeldTolerance;
}

// The grouping walk over keys in ascending image order. A key starts a new
// group when it is the first, or when some coordinate differs from the
// current group's first key by more than WeldTolerance; it joins the current
// group otherwise (closeness does not chain). The state carries from one
// call to the next, so the keys may come partition by partition and a group
// spans a boundary exactly as in one sorted sequence.
class WeldGroupWalk {
public:
  // Takes the next key; true when it starts a group.
  bool Next(KeyImage const& key) {
    float const x = ImageValue(key.x);
    float const y = ImageValue(key.y);
    float const z = ImageValue(key.z);
    if (groupCount_ != 0 && !CoordinateDiffers(firstX_, x) && !CoordinateDiffers(firstY_, y) &&
        !CoordinateDiffers(firstZ_, z))
      return false;
    ++groupCount_;
    firstX_ = x;
    firstY_ = y;
    firstZ_ = z;
    return true;
  }

  // The group of the last key taken (groups are numbered from 0); a key must
  // have been taken.
  std::uint32_t CurrentGroup() const {
    assert(groupCount_ != 0);
    return groupCount_ - 1;
  }

private:
  std::uint32_t groupCount_ = 0;
  float firstX_ = 0;
  float firstY_ = 0;
  float firstZ_ = 0;
};

} // namespace Orvex::Stl
