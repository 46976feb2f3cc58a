/*
 * Checks the path from 16-bit attribute words to facet colours. Words are gathered in
 * KeptColorWords chunks, DecodeColorWord turns one word into three levels from 0 to 255,
 * FindHeaderColor looks for a COLOR= tag in the header text, and DecodeFacetColors brings words
 * and header together into a colour mode and a colour list. In the tables schemaFlag true is what
 * the notes call schema 0 and false is schema 1; the flag swaps red and blue and decides whether
 * the header colour counts.
 */
#include "reader/FacetColors.h"

#include "tests/support/HeaderColorCases.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvex::Color;
using Orvex::Stl::ColorWordChunkList;
using Orvex::Stl::FacetColorWord;

using OrvexTest::ColorTag;
using OrvexTest::Header;
using OrvexTest::HeaderColorCase;

using Chunks = std::vector<std::vector<FacetColorWord>>;

// Each chunk built word by word, as the binary parser builds it.
ColorWordChunkList MakeChunks(Chunks const& chunks) {
  ColorWordChunkList list;
  // Each inner list stands for the words of one window and becomes one chunk.
  for (auto const& words : chunks) {
    auto chunk = boost::make_shared<Orvex::Stl::KeptColorWords>();
    for (FacetColorWord const& word : words)
      chunk->Add(word.facetIndex, word.word);
    list.push_back(chunk);
  }
  return list;
}

TEST(KeptColorWords, GivesBackEveryWordInOrder) {
  struct Row {
    const char* why;
    std::vector<FacetColorWord> words;
    bool allEqual;
  };
  // The rows aim at the places where a run of equal words has to end: a jump in the facet index or
  // a change of word. The jump from facet 1 to 3 still leaves AllEqual true, since it compares the
  // words and not the indices.
  Row const rows[] = {
      {"one word", {{7, 0}}, true},
      {"a run of equal words on consecutive facets", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true},
      {"a gap between facets ends the run", {{0, 5}, {1, 5}, {3, 5}, {4, 5}}, true},
      {"a different word ends the run", {{0, 5}, {1, 5}, {2, 6}, {3, 5}}, false},
      {"the second word differs", {{4, 1}, {5, 2}}, false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.why);
    Orvex::Stl::KeptColorWords kept;
    for (FacetColorWord const& word : row.words)
      kept.Add(word.facetIndex, word.word);
    // Pairs compare with ==, so one check covers index, word and order together.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> back, added;
    kept.ForEach(
        [&](FacetColorWord const& word) { back.emplace_back(word.facetIndex, word.word); });
    for (FacetColorWord const& word : row.words)
      added.emplace_back(word.facetIndex, word.word);
    EXPECT_EQ(back, added);
    EXPECT_EQ(kept.Count(), row.words.size());
    // 0xffff occurs in no row, so finding it afterwards shows that a false AllEqual left its
    // argument alone.
    std::uint16_t word = 0xffff;
    EXPECT_EQ(kept.AllEqual(word), row.allEqual);
    EXPECT_EQ(word, row.allEqual ? row.words[0].word : 0xffff);
  }
}

// Every 5-bit value in every channel position under both schemas, against
// the single-precision scale truncated toward zero, floor(c * 255 / 31).
TEST(DecodeColorWord, ChannelLevelsAreTheTruncatedScale) {
  // Shifting by 0, 5 and 10 puts the value in one channel at a time. The largest word, 31 << 10 =
  // 0x7c00, leaves bit 15 clear, so the decoder must give levels under schemaFlag false without
  // asking for that bit.
  for (std::uint16_t c = 0; c < 32; ++c) {
    int const expected = static_cast<int>(static_cast<float>(c) / 31.0f * 255.0f);
    for (bool schemaFlag : {true, false}) {
      SCOPED_TRACE(testing::Message() << "value " << c << ", schemaFlag " << schemaFlag);
      Orvex::Stl::ColorChannels const low = Orvex::Stl::DecodeColorWord(c, schemaFlag);
      Orvex::Stl::ColorChannels const middle =
          Orvex::Stl::DecodeColorWord(static_cast<std::uint16_t>(c << 5), schemaFlag);
      Orvex::Stl::ColorChannels const high =
          Orvex::Stl::DecodeColorWord(static_cast<std::uint16_t>(c << 10), schemaFlag);
      // Only the outer channels trade places between the schemas; the middle one is green in both.
      EXPECT_EQ(schemaFlag ? low.red : low.blue, expected);
      EXPECT_EQ(middle.green, expected);
      EXPECT_EQ(schemaFlag ? high.blue : high.red, expected);
    }
  }
  // 5 * 255 / 31 is 41.13 and gives 41; 30 * 255 / 31 is 246.77 and gives 246, where rounding
  // would give 247.
  EXPECT_EQ(Orvex::Stl::DecodeColorWord(5, true).red, 41);
  EXPECT_EQ(Orvex::Stl::DecodeColorWord(30, true).red, 246);
}

TEST(DecodeColorWord, SchemaLayouts) {
  struct Row {
    std::uint16_t word;
    bool schemaFlag;
    int red, green, blue;
  };
  // The last row, 0x0421, is 1 + (1 << 5) + (1 << 10); 255 / 31 is 8.2, cut to 8 in each channel.
  Row const rows[] = {
      {0x001f, true, 255, 0, 0},                                 // bits 0-4: red under schema 0
      {0x03e0, true, 0, 255, 0},                                 // bits 5-9: green under both
      {0x7c00, true, 0, 0, 255},                                 // bits 10-14: blue under schema 0
      {0x801f, false, 0, 0, 255},                                // bits 0-4: blue under schema 1
      {0x83e0, false, 0, 255, 0},    {0xfc00, false, 255, 0, 0}, // bits 10-14: red under schema 1
      {0x8000, true, 0, 0, 0},                                   // bit 15 never contributes
      {0xffff, true, 255, 255, 255}, {0x7fff, false, 255, 255, 255},
      {0x0421, true, 8, 8, 8}, // 1 in every channel
  };
  for (Row const& row : rows) {
    Orvex::Stl::ColorChannels const channels =
        Orvex::Stl::DecodeColorWord(row.word, row.schemaFlag);
    EXPECT_EQ(channels.red, row.red) << std::hex << row.word;
    EXPECT_EQ(channels.green, row.green) << std::hex << row.word;
    EXPECT_EQ(channels.blue, row.blue) << std::hex << row.word;
  }
}

// Ties the test body below to its rows: both instantiations that follow run the same body over
// different header texts.
class FindHeaderColorTable : public testing::TestWithParam<HeaderColorCase> {};

TEST_P(FindHeaderColorTable, FindsOnlyAUsableFirstTag) {
  HeaderColorCase const& row = GetParam();
  Color const untouched(1, 2, 3, 4);
  Color color = untouched;
  EXPECT_EQ(Orvex::Stl::FindHeaderColor(row.header, color), row.found);
  // A row without a usable tag expects the caller's colour back as it went in.
  EXPECT_EQ(color, row.found ? row.color : untouched);
}

// gtest adds this to the test name, so row names must be unique and made of letters, digits and
// underscores.
std::string HeaderRowName(testing::TestParamInfo<HeaderColorCase> const& row) {
  return row.param.name;
}

// A usable tag is COLOR= and four colour bytes, 10 bytes in all. In the list after this one, a tag
// at offset 72 therefore has only 2 colour bytes inside the 80-byte header, and a text cut to 9
// bytes lacks the last one.
INSTANTIATE_TEST_SUITE_P(FullHeader, FindHeaderColorTable,
                         testing::ValuesIn(OrvexTest::HeaderColorCases()), HeaderRowName);

// Header texts of other lengths than a file's 80 bytes.
INSTANTIATE_TEST_SUITE_P(
    TextLength, FindHeaderColorTable,
    testing::Values(
        // Bytes beyond the 80 header bytes are never part of the header.
        HeaderColorCase{"TagAcrossByte80", Header(76, "COLOR=abcd", 100), false, Color()},
        HeaderColorCase{"ColorBytesPastByte80", Header(72, ColorTag(1, 2, 3, 4), 100), false,
                        Color()},
        // A text shorter than a full header holds the colour bytes or not.
        HeaderColorCase{"ShortTextCutsColorBytes", ColorTag(1, 2, 3, 4).substr(0, 9), false,
                        Color()},
        HeaderColorCase{"ShortTextHoldsColorBytes", ColorTag(1, 2, 3, 4), true, Color(1, 2, 3, 4)},
        HeaderColorCase{"Empty", "", false, Color()}),
    HeaderRowName);

// One call of DecodeFacetColors and its result. colors has a single entry for UniformColor, one
// per facet for PerFacetColor and none for NoColor.
struct DecodeCase {
  std::string name;
  bool schemaFlag;
  std::string headerText;
  // One inner list per chunk, each entry a facet index and its word; facets without a word are
  // left out.
  Chunks words;
  // The number of facets read. It may exceed the number of words, and a word's index may lie
  // beyond it.
  std::uint32_t facetCount;
  Orvex::Stl::ColorMode mode;
  std::vector<Color> colors;
};

class DecodeFacetColorsTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFacetColorsTable, GivesModeAndColorsAndFreesTheWords) {
  DecodeCase const& row = GetParam();
  Orvex::Stl::StlHeaderInfo header;
  header.format = Orvex::Stl::StlFormatEnum::Binary;
  header.headerText = row.headerText;
  ColorWordChunkList words = MakeChunks(row.words);
  // Copying the list shares its chunks and keeps them alive once words is emptied. The loop at the
  // end can then check that the chunks gave up their own storage, which clearing the list alone
  // would not do while another owner holds them.
  ColorWordChunkList const heldElsewhere = words;
  std::vector<Color> colors;
  Orvex::Stl::ColorMode mode = Orvex::Stl::ColorMode::NoColor;
  Orvex::Stl::DecodeFacetColors(colors, row.schemaFlag, mode, header, words, row.facetCount);
  EXPECT_EQ(mode, row.mode);
  EXPECT_EQ(colors, row.colors);
  EXPECT_TRUE(words.empty());
  for (auto const& chunk : heldElsewhere)
    EXPECT_EQ(chunk->ListedCapacity(), 0u);
}

// Under schemaFlag true, in PerFacetColor mode, this colour goes to facets without a word, and its
// alpha of 40 goes to the facets that have one.
std::string const kHeaderColor = Header(12, ColorTag(10, 20, 30, 40));
// Expected for a facet without a word when no header colour applies, which under schemaFlag false
// is so even if the header has a tag.
Color const kOpaqueBlack; // a default Color

// No words give NoColor, even with a header colour. Equal words on all facets give UniformColor
// with alpha 255. The other rows give PerFacetColor: 0x03e0 on facets 0 and 2 of 3 is equal but
// leaves facet 1 without a word, so facet 1 gets the default. A tag at offset 70 just fits, as 70
// + 10 = 80; at 71 only three colour bytes remain and it is ignored. In AllButOneEqual, 0x001e is
// red 30, hence 246.
INSTANTIATE_TEST_SUITE_P(
    FacetColors, DecodeFacetColorsTable,
    testing::Values(
        // Attribute words all 0 under schema 0: every facet has the same word.
        DecodeCase{"AllZeroWordsUniform",
                   true,
                   Header(0, "plain"),
                   {{{0, 0}, {1, 0}, {2, 0}}},
                   3,
                   Orvex::Stl::ColorMode::UniformColor,
                   {Color(0, 0, 0, 255)}},
        DecodeCase{"UniformIgnoresHeaderColor",
                   true,
                   kHeaderColor,
                   {{{0, 0x7c00}, {1, 0x7c00}}},
                   2,
                   Orvex::Stl::ColorMode::UniformColor,
                   {Color(0, 0, 255, 255)}},
        DecodeCase{"UniformAcrossChunks",
                   false,
                   "",
                   {{{0, 0xfc00}}, {{1, 0xfc00}, {2, 0xfc00}}},
                   3,
                   Orvex::Stl::ColorMode::UniformColor,
                   {Color(255, 0, 0, 255)}},
        // Facet 0 has no word and takes the header colour; facet 1 takes its
        // word's channels with the header's alpha.
        DecodeCase{"HeaderColorAndOneWord",
                   true,
                   kHeaderColor,
                   {{{1, 0x7c00}}},
                   2,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(10, 20, 30, 40), Color(0, 0, 255, 40)}},
        DecodeCase{"HeaderColorAtOffset70",
                   true,
                   Header(70, ColorTag(9, 9, 9, 9)),
                   {{{0, 0x001f}}},
                   2,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(255, 0, 0, 9), Color(9, 9, 9, 9)}},
        DecodeCase{"HeaderColorAtOffset71Unused",
                   true,
                   Header(71, "COLOR=\x09\x09\x09"),
                   {{{0, 0x001f}}},
                   2,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(255, 0, 0, 255), kOpaqueBlack}},
        DecodeCase{"SomeWordsNoHeaderColor",
                   true,
                   Header(0, "no colour here"),
                   {{{0, 0x001f}, {2, 0x03e0}}},
                   3,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(255, 0, 0, 255), kOpaqueBlack, Color(0, 255, 0, 255)}},
        DecodeCase{"Schema1IgnoresHeaderColor",
                   false,
                   kHeaderColor,
                   {{{0, 0x801f}, {1, 0x83e0}}},
                   3,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(0, 0, 255, 255), Color(0, 255, 0, 255), kOpaqueBlack}},
        DecodeCase{"AllButOneEqual",
                   true,
                   "",
                   {{{0, 0x001f}, {1, 0x001f}}, {{2, 0x001e}, {3, 0x001f}}},
                   4,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(255, 0, 0, 255), Color(255, 0, 0, 255), Color(246, 0, 0, 255),
                    Color(255, 0, 0, 255)}},
        DecodeCase{"EqualWordsButOneFacetWithout",
                   true,
                   "",
                   {{{0, 0x03e0}, {2, 0x03e0}}},
                   3,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {Color(0, 255, 0, 255), kOpaqueBlack, Color(0, 255, 0, 255)}},
        DecodeCase{"NoWordsSchema0", true, kHeaderColor, {}, 2, Orvex::Stl::ColorMode::NoColor, {}},
        DecodeCase{
            "NoWordsSchema1", false, kHeaderColor, {}, 2, Orvex::Stl::ColorMode::NoColor, {}},
        // A word for a facet that was not read is dropped, never written.
        DecodeCase{"WordBeyondFacetCount",
                   true,
                   "",
                   {{{1, 0x001f}, {5, 0x03e0}}},
                   2,
                   Orvex::Stl::ColorMode::PerFacetColor,
                   {kOpaqueBlack, Color(255, 0, 0, 255)}}),
    [](testing::TestParamInfo<DecodeCase> const& row) { return row.param.name; });

TEST(UniformColorWord, NeedsOneEqualWordPerFacet) {
  std::uint16_t word = 7;
  // Zero facets and zero words agree in number, yet there is no word to hand back, so the answer
  // is false.
  EXPECT_FALSE(Orvex::Stl::UniformColorWord(0, ColorWordChunkList(), word));
  // Two equal words for three facets: one facet has none.
  EXPECT_FALSE(Orvex::Stl::UniformColorWord(3, MakeChunks({{{0, 1}, {1, 1}}}), word));
  // Bit 15 adds nothing to a colour, so 1 and 0x8001 decode alike, but the words are compared
  // whole.
  EXPECT_FALSE(Orvex::Stl::UniformColorWord(2, MakeChunks({{{0, 1}, {1, 0x8001}}}), word));
  // Each window's words equal, but not those of the two windows.
  EXPECT_FALSE(
      Orvex::Stl::UniformColorWord(4, MakeChunks({{{0, 1}, {1, 1}}, {{2, 3}, {3, 3}}}), word));
  // Still the starting value: the failed calls above must not write to word.
  EXPECT_EQ(word, 7);
  EXPECT_TRUE(Orvex::Stl::UniformColorWord(2, MakeChunks({{{0, 0x8001}}, {{1, 0x8001}}}), word));
  EXPECT_EQ(word, 0x8001);
}

} // namespace
