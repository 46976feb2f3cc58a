#pragma once

#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/UTF16String.h>

#include <cstdint>

namespace Orvex::Stl {

// Reads the whole STL file at path into facets, walking it in mapped windows
// of windowSize bytes, rounded up to a multiple of the allocation granularity and
// to at least two units of it, and never more than DefaultWindowSize(), which
// is what the producer passes (smaller windows are for tests and benchmarks).
// Appends the facet chunks (and, for binary files with wantColor, the kept
// colour words), adds the number of facets read to facetCount and fills the
// header record. False when the file cannot be opened or mapped, is empty, or
// is neither ASCII nor binary STL. schemaFlag is true for colour schema 0.
// The size query's boost::filesystem::filesystem_error and allocation
// failures propagate; the mapping is released on every path.
bool ReadStlFacets(UTF16String const& path, StlHeaderInfo& header, FacetChunkList& facets,
                   std::uint64_t& facetCount, ColorWordChunkList& colorWords, bool wantColor,
                   bool schemaFlag, std::uint64_t windowSize);

// The largest window: 0x7d000000 rounded up to the allocation granularity.
std::uint64_t DefaultWindowSize();

} // namespace Orvex::Stl
