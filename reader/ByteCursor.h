#pragma once

#include "reader/StlFormatFacts.h"

#include <cstdint>

namespace Orvex::Stl {

// A position inside a mapped window: the next byte and how many bytes are
// readable from it. An empty cursor (data null) means reading has stopped;
// every operation leaves an empty cursor empty. Nothing here reads a byte at
// or past data + available, and no terminator is needed.
struct ByteCursor {
  const std::uint8_t* data = nullptr;
  std::uint64_t available = 0;

  ByteCursor() = default;
  ByteCursor(const std::uint8_t* bytes, std::uint64_t byteCount)
      : data(bytes), available(byteCount) {}

  bool IsEmpty() const { return data == nullptr; }

  // Moves forward by n bytes when n does not exceed available; otherwise the
  // cursor becomes empty and the result is false.
  bool Advance(std::uint64_t n) {
    if (data == nullptr)
      return false;
    if (n > available) {
      data = nullptr;
      available = 0;
      return false;
    }
    data += n;
    available -= n;
    return true;
  }

  // Moves past spaces and tabs; CR and LF are not blanks.
  void SkipBlanks() {
    if (data == nullptr)
      return;
    while (available != 0 && (*data == ' ' || *data == '\t')) {
      ++data;
      --available;
    }
  }

  // Bytes from data to the first space, tab, CR or LF. Zero when the cursor
  // stands on such a byte, and zero when none follows inside the window: a
  // token counts only when a delimiter ends it.
  std::uint64_t TokenLength() const {
    if (data == nullptr)
      return 0;
    for (std::uint64_t i = 0; i < available; ++i) {
      if (IsTokenDelimiter(data[i]))
        return i;
    }
    return 0;
  }

  // Moves past the next line end (LF, CR, or CR LF as one). False when the
  // bytes run out first; the cursor then stands at the end of the bytes.
  bool SkipLine() {
    if (data == nullptr)
      return false;
    while (available != 0) {
      std::uint8_t c = *data;
      ++data;
      --available;
      if (c == '\n')
        return true;
      if (c == '\r') {
        if (available != 0 && *data == '\n') {
          ++data;
          --available;
        }
        return true;
      }
    }
    return false;
  }
};

} // namespace Orvex::Stl
