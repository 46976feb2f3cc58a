#pragma once

#include "reader/StlFormatFacts.h"

#include <cstdint>
#include <string>

namespace Orvex::Stl {

enum class StlFormatEnum : std::uint32_t { Unknown = 0, Ascii = 1, Binary = 2 };

// What detection learnt about a file.
struct StlHeaderInfo {
  StlFormatEnum format = StlFormatEnum::Unknown;
  // Binary files: the 80 header bytes as stored, zero bytes included.
  std::string headerText;
  // Binary files: the facet count stored after the header (never trusted).
  std::uint32_t declaredFacetCount = 0;
};

} // namespace Orvex::Stl
