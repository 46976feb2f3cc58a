#pragma once

#include "reader/platform/MemoryAdvice.h"

#include <cassert>
#include <cstdint>

namespace Orvex::Stl {

// Gives the pages of a mapped file that a parser has read past back to the
// system once every kStepBytes, so that the read holds the file's unread
// part and the facets it made rather than the whole file. Enable it only
// over a read-only file mapping (see ReleaseMappedPages); disabled, it does
// nothing.
class ConsumedPageRelease {
public:
  // 8 MiB: a release is a system call, rare at this step, and what is held
  // behind the parser stays small beside the facets of a large file.
  static constexpr std::uint64_t kStepBytes = std::uint64_t(8) << 20;

  ConsumedPageRelease(const std::uint8_t* start, bool isEnabled)
      : releasedTo_(start), isEnabled_(isEnabled) {}

  // Everything before upTo has been read for the last time; upTo never
  // moves back.
  void Consumed(const std::uint8_t* upTo) {
    assert(upTo >= releasedTo_);
    if (isEnabled_ && static_cast<std::uint64_t>(upTo - releasedTo_) >= kStepBytes)
      releasedTo_ = Platform::ReleaseMappedPages(releasedTo_, upTo);
  }

private:
  const std::uint8_t* releasedTo_;
  bool isEnabled_;
};

} // namespace Orvex::Stl
