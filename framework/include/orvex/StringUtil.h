#pragma once

#include <orvex/Export.h>
#include <orvex/UTF8String.h>

namespace Orvex {
namespace StringUtil {

// The value formatted by a printf format holding one unsigned long
// conversion, such as "%lu". The format must come from the caller's code,
// never from outside input.
ORVEX_API UTF8String FromUnsignedlong(unsigned long value, const char* format);

} // namespace StringUtil
} // namespace Orvex
