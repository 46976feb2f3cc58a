#pragma once

namespace Orvex {

// A position or direction in double precision; zero when default-constructed.
struct Point3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

} // namespace Orvex
