#pragma once

#include "reader/FacetColorWord.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/Color.h>

#include <cstdint>
#include <vector>

namespace Orvex {

// How a mesh is coloured.
enum ColorMode : std::uint32_t { NoColor = 0, UniformColor = 1, PerFacetColor = 2 };

// Turns the kept colour words of a binary file and its header into colours:
// one colour for all facets (UniformColor), one per facet (PerFacetColor), or
// none. facetColors must be empty and colorMode NoColor on entry. schemaFlag
// is true for colour schema 0. colorWords is emptied and freed.
void DecodeFacetColors(std::vector<Color>& facetColors, bool schemaFlag, ColorMode& colorMode,
                       StlHeaderInfo const& header, ColorWordChunkList& colorWords,
                       std::uint32_t facetCount);

} // namespace Orvex
