#pragma once

#include "reader/ByteCursor.h"
#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/UTF16String.h>

#include <cstdint>

namespace Orvex::Stl {

// Reads the whole STL file at path into facets, walking it in mapped windows.
// Appends the facet chunks (and, for binary files with wantColor, the kept
// colour words), adds the number of facets read to facetCount and fills the
// header record. False when the file cannot be opened or mapped, is empty, or
// is neither ASCII nor binary STL. schemaFlag is true for colour schema 0.
// The size query's boost::filesystem::filesystem_error and allocation
// failures propagate; the mapping is released on every path.
bool ReadStlFacets(UTF16String const& path, StlHeaderInfo& header, FacetChunkList& facets,
                   std::uint64_t& facetCount, ColorWordChunkList& colorWords, bool wantColor,
                   bool schemaFlag);

// Window size used by ReadStlFacets when no override is set: 0x7d000000
// rounded up to the allocation granularity.
std::uint64_t DefaultWindowSize();

// Overrides the window size of later reads (0 restores the default). The
// value is rounded up to a multiple of the granularity and to at least two
// units of it, and is never larger than the default. For tests and
// benchmarks; hosts never call it.
void SetReadWindowSizeOverride(std::uint64_t windowBytes);

// Recognises the format on the first window. True for ASCII (cursor just
// past the first line) or binary (header filled, cursor past 84 bytes).
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header);

} // namespace Orvex::Stl
