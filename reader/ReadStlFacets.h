#pragma once

#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/ReadEvents.h"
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

// How the driver takes a file: as detection decides, which is how the
// plug-in reads; or, to explain a file that detection does not take as it
// is, as ASCII text from its first byte, or as binary records after the
// header, whatever its size.
enum class ReadAs { Detected, AsciiText, BinaryRecords };

// The same read, reporting to events what it reads, skips and drops and why
// (NoReadEvents or StlReadEvents, see ReadEvents.h). With readAs other than
// Detected, detection does not run and the result says only whether the
// file could be opened and mapped.
template <class Events>
bool ReadStlFacets(UTF16String const& path, StlHeaderInfo& header, FacetChunkList& facets,
                   std::uint64_t& facetCount, ColorWordChunkList& colorWords, bool wantColor,
                   bool schemaFlag, std::uint64_t windowSize, Events& events,
                   ReadAs readAs = ReadAs::Detected);

// The largest window: 0x7d000000 rounded up to the allocation granularity.
std::uint64_t DefaultWindowSize();

} // namespace Orvex::Stl
