#pragma once

#include <orvex/Export.h>

namespace Orvex {

// Whether internal consistency checks should report; off unless a host turns
// it on. One setting for the whole process, safe to read and change from any
// thread. No behaviour of a producer depends on it.
class ORVEX_API AssertOption {
public:
  static bool IsAssertEnabled();
  static void SetAssertEnabled(bool enabled);
};

} // namespace Orvex
