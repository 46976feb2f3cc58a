#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Orvex::Stl {

// The attribute word of a binary facet that the schema marks as coloured.
struct FacetColorWord {
  std::uint32_t facetIndex; // position among all facets of the file
  std::uint16_t word;       // as stored, bit 15 included
};

using ColorWordChunk = boost::shared_ptr<std::vector<FacetColorWord>>;

// Chunks in window order: words ascend by facetIndex, each facet at most once.
using ColorWordChunkList = std::vector<ColorWordChunk>;

} // namespace Orvex::Stl
