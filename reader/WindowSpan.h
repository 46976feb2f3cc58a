#pragma once

#include <cstdint>

namespace Orvex::Stl {

// What the read driver tells a parser about one window.
struct WindowSpan {
  // Bytes at the window's start that are file header, not parsed: the ASCII
  // first line or the 84 binary header bytes on the first window, else 0.
  std::uint32_t skip = 0;
  // The window's available bytes.
  std::uint32_t windowBytes = 0;
  // windowBytes - skip, or 0 when skip is larger.
  std::uint32_t remaining = 0;
};

} // namespace Orvex::Stl
