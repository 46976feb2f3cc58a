#pragma once

#include <orvex/Export.h>

namespace Orvex {

// Base of every producer's options.
class ORVEX_API BaseOptions {
public:
  virtual ~BaseOptions();
};

// What a host would like a producer to load; producers may ignore it.
class ORVEX_API FilterOptions {
public:
  virtual ~FilterOptions();
};

} // namespace Orvex
