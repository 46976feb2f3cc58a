#pragma once

#include "reader/FacetColorWord.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/Color.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Stl {

// How a mesh is coloured.
enum class ColorMode : std::uint32_t { NoColor = 0, UniformColor = 1, PerFacetColor = 2 };

// Turns the kept colour words of a binary file and its header into colours:
// one colour for all facets (UniformColor), one per facet (PerFacetColor), or
// none. facetColors must be empty and colorMode NoColor on entry. schemaFlag
// is true for colour schema 0. colorWords is emptied and freed.
void DecodeFacetColors(std::vector<Color>& facetColors, bool schemaFlag, ColorMode& colorMode,
                       StlHeaderInfo const& header, ColorWordChunkList& colorWords,
                       std::uint32_t facetCount);

// The 8-bit channels of a colour word.
struct ColorChannels {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The channels of a word: with schemaFlag red is in bits 0-4, green in 5-9,
// blue in 10-14; without it blue and red swap places. Each 5-bit value c
// becomes floor(c * 255 / 31). Bit 15 is ignored.
ColorChannels DecodeColorWord(std::uint16_t word, bool schemaFlag);

// True, with the common word in word, when colorWords holds one word for each
// of facetCount facets and all of them are equal. word is untouched otherwise.
bool UniformColorWord(std::uint32_t facetCount, ColorWordChunkList const& colorWords,
                      std::uint16_t& word);

// Finds the colour header: the first "COLOR=" (upper case) in headerText read
// as a string that ends at its first zero byte or after 80 bytes, whichever
// comes first. It counts only when the four colour bytes after it (any
// values, zero included) also lie within the first 80 bytes and within
// headerText. True, with red, green, blue and alpha from those bytes, when
// found; color is untouched otherwise. Reads nothing past either limit.
bool FindHeaderColor(std::string const& headerText, Color& color);

// Sizes facetColors to facetCount entries of defaultColor, then gives every
// facet with a word the word's red, green and blue (alpha stays the
// default's). Does nothing when colorWords holds no chunk. Words whose
// facetIndex is not below facetCount are skipped.
void ApplyColorWords(std::uint32_t facetCount, Color const& defaultColor,
                     ColorWordChunkList const& colorWords, std::vector<Color>& facetColors,
                     bool schemaFlag);

// Empties and frees every chunk's array, releases the chunks and empties the
// list.
void ClearColorWords(ColorWordChunkList& colorWords);

} // namespace Orvex::Stl
