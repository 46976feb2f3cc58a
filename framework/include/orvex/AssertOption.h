#pragma once

#include <orvex/Export.h>

namespace Orvex {

// Whether internal consistency checks should report; off unless a host turns
// it on. No behaviour of a producer depends on it.
class ORVEX_API AssertOption {
public:
  static bool IsAssertEnabled();
  static void SetAssertEnabled(bool enabled);
};

} // namespace Orvex
