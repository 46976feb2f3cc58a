/*
 * Offers an optional transform, with the answer telling whether one was given.
 */
#pragma once

#include <orvex/Enums.h>
#include <orvex/Export.h>

namespace Orvex {

// A 4x4 row-major transform.
struct Matrix4d {
  // The ones at 0, 5, 10 and 15 form the diagonal, so a default matrix is the identity.
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class ORVEX_API ITransformable {
public:
  virtual IsValueSpecifiedEnum Transform(Matrix4d& transform) const;
  virtual ~ITransformable();
};

} // namespace Orvex
