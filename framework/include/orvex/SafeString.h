#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace Orvex {
namespace SafeString {

// Bounded copy: copies count bytes when they fit into dstSize and returns 0.
// Otherwise copies nothing, zeroes the destination (when there is one) and
// returns an error code. Inline, since readers call it once per record.
inline int memcpy_sf(void* dst, std::size_t dstSize, const void* src, std::size_t count) {
  if (dst == nullptr)
    return EINVAL;
  if (src == nullptr || count > dstSize) {
    std::memset(dst, 0, dstSize);
    return src == nullptr ? EINVAL : ERANGE;
  }
  std::memcpy(dst, src, count);
  return 0;
}

} // namespace SafeString
} // namespace Orvex
