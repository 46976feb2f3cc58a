/*
 * Turns the kept colour words of a binary file into facet colours. DecodeFacetColors drives the
 * rest: it first tries to reduce the words to one opaque colour for the whole file, and otherwise
 * fills one colour per facet, starting from a default that the header may supply when schemaFlag
 * is set. The words are used up by this, as every path through it clears the list. When there are
 * no words, facetColors and colorMode stay as the caller had them.
 */
#include "reader/FacetColors.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace Orvex::Stl {

namespace {

// A colour word holds three 5-bit channels, lowest first.
constexpr unsigned kChannelBits = 5;
constexpr std::uint16_t kChannelMask = (1u << kChannelBits) - 1;

// floor(c * 255 / 31) for each 5-bit channel value c.
constexpr std::array<std::uint8_t, kChannelMask + 1> kChannelLevels = {
    0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
    131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};

// A uniform colour from the words is opaque.
constexpr std::uint8_t kOpaqueAlpha = 255;

// The colour header: the tag, then red, green, blue and alpha, a byte each.
constexpr char kColorTag[] = "COLOR=";
// Leaves out the literal's closing zero, which would otherwise have to match a header byte too.
constexpr std::size_t kColorTagBytes = sizeof kColorTag - 1;
constexpr std::size_t kColorBytes = 4;
constexpr std::size_t kColorHeaderBytes = kColorTagBytes + kColorBytes;

} // namespace

// Bit 15 plays no part in the colour. Word 0x801F has low channel 31, which scales to 255, and the
// others 0: the result is {255, 0, 0} with schemaFlag and {0, 0, 255} without.
ColorChannels DecodeColorWord(std::uint16_t word, bool schemaFlag) {
  std::uint8_t const low = kChannelLevels[word & kChannelMask];
  std::uint8_t const middle = kChannelLevels[(word >> kChannelBits) & kChannelMask];
  std::uint8_t const high = kChannelLevels[(word >> (2 * kChannelBits)) & kChannelMask];
  if (schemaFlag)
    return ColorChannels{low, middle, high};
  return ColorChannels{high, middle, low};
}

bool UniformColorWord(std::uint32_t facetCount, ColorWordChunkList const& colorWords,
                      std::uint16_t& word) {
  if (colorWords.empty())
    return false;
  std::uint64_t wordCount = 0;
  std::uint16_t firstWord = 0;
  for (ColorWordChunk const& chunk : colorWords) {
    if (!chunk || chunk->IsEmpty())
      continue;
    std::uint16_t chunkWord = 0;
    // wordCount tells whether firstWord has been set; its value cannot, since 0 is a valid word.
    if (!chunk->AllEqual(chunkWord) || (wordCount != 0 && chunkWord != firstWord))
      return false;
    firstWord = chunkWord;
    wordCount += chunk->Count();
  }
  // A facet has at most one word, so equal counts mean that no facet lacks one. With 12 facets and
  // 11 equal words, one facet still needs the default colour.
  if (wordCount != facetCount)
    return false;
  word = firstWord;
  return true;
}

bool FindHeaderColor(std::string const& headerText, Color& color) {
  std::size_t const headerBytes =
      headerText.size() < kBinaryHeaderTextBytes ? headerText.size() : kBinaryHeaderTextBytes;
  const char* const header = headerText.data();
  // The searched text ends at the first zero byte; the colour bytes may lie past it.
  const void* const zero = std::memchr(header, 0, headerBytes);
  std::size_t const textBytes =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - header) : headerBytes;
  // Adding on the left keeps a text shorter than the tag from wrapping the unsigned bound.
  for (std::size_t start = 0; start + kColorTagBytes <= textBytes; ++start) {
    if (std::memcmp(header + start, kColorTag, kColorTagBytes) != 0)
      continue;
    // When headerBytes is 20, a tag at 10 just fits with its four colour bytes; one at 11 does
    // not.
    if (start + kColorHeaderBytes > headerBytes)
      return false; // only the first match counts, and its bytes run past the header
    auto const* bytes = reinterpret_cast<const unsigned char*>(header + start + kColorTagBytes);
    color.SetRGBA(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }
  return false;
}

void ApplyColorWords(std::uint32_t facetCount, Color const& defaultColor,
                     ColorWordChunkList const& colorWords, std::vector<Color>& facetColors,
                     bool schemaFlag) {
  if (colorWords.empty())
    return;
  facetColors.assign(facetCount, defaultColor);
  for (ColorWordChunk const& chunk : colorWords) {
    if (!chunk)
      continue;
    chunk->ForEach([&](FacetColorWord const& colorWord) {
      if (colorWord.facetIndex >= facetCount)
        return; // a word for a facet that was not read has nowhere to go
      ColorChannels const channels = DecodeColorWord(colorWord.word, schemaFlag);
      facetColors[colorWord.facetIndex].SetRGB(channels.red, channels.green, channels.blue);
    });
  }
}

// Clear empties the shared words themselves, so another holder of a chunk would find it empty too.
void ClearColorWords(ColorWordChunkList& colorWords) {
  for (ColorWordChunk& chunk : colorWords) {
    if (chunk)
      chunk->Clear(); // frees the array, not just its size
    chunk.reset();
  }
  ColorWordChunkList().swap(colorWords);
}

void DecodeFacetColors(std::vector<Color>& facetColors, bool schemaFlag, ColorMode& colorMode,
                       StlHeaderInfo const& header, ColorWordChunkList& colorWords,
                       std::uint32_t facetCount) {
  Color defaultColor;
  std::uint16_t uniformWord = 0;
  // With no facets, a list of empty chunks would match the count of 0 and yield a colour taken
  // from no word.
  if (facetCount != 0 && UniformColorWord(facetCount, colorWords, uniformWord)) {
    ClearColorWords(colorWords);
    ColorChannels const channels = DecodeColorWord(uniformWord, schemaFlag);
    // Appended, so it is the sole entry only if facetColors came in empty.
    facetColors.push_back(Color(channels.red, channels.green, channels.blue, kOpaqueAlpha));
    colorMode = ColorMode::UniformColor;
    return;
  }
  if (schemaFlag && !header.headerText.empty())
    FindHeaderColor(header.headerText, defaultColor);

  bool hasWord = false;
  // ApplyColorWords returns early only for an empty list; given nothing but null or empty chunks,
  // it would fill every facet with the default colour.
  for (ColorWordChunk const& chunk : colorWords)
    hasWord = hasWord || (chunk && !chunk->IsEmpty());
  if (!hasWord) {
    ClearColorWords(colorWords);
    return;
  }
  colorMode = ColorMode::PerFacetColor;
  ApplyColorWords(facetCount, defaultColor, colorWords, facetColors, schemaFlag);
  ClearColorWords(colorWords);
}

} // namespace Orvex::Stl
