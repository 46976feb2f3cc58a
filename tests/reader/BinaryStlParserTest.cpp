/*
 * Feeds hand-built binary STL bytes to the window parser and checks what it collects: the twelve
 * floats of each facet and the attribute words kept as colour. Parse wraps the bytes in a cursor,
 * parses one window and flattens the parser's chunk lists into plain vectors, noting how many
 * chunks there were. Each call builds its own parser, so the cases share no state.
 */
#include "reader/BinaryStlParser.h"

#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/StlBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Orvex::Stl::BinaryStlParser;
using Orvex::Stl::ByteCursor;
using Orvex::Stl::WindowSpan;
using OrvexTest::MakeFacet;
using OrvexTest::TestFacet;

struct Parsed {
  std::vector<float> floats;
  std::size_t facetChunks;
  std::vector<Orvex::Stl::FacetColorWord> words;
  std::size_t wordChunks;
};

// A skip of 84 steps over the 80-byte header and the 4-byte facet count. A window from the middle
// of a file passes 0 and the index of its first facet instead.
Parsed Parse(std::string const& file, bool wantColor, bool schemaFlag, std::uint32_t skip = 84,
             std::uint32_t firstFacetIndex = 0) {
  BinaryStlParser parser(
      ByteCursor(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), wantColor);
  auto size = static_cast<std::uint32_t>(file.size());
  // The third value is the bytes left after skip; the comparison keeps the unsigned subtraction
  // from wrapping when the input is shorter than skip.
  parser.ParseWindow(WindowSpan{skip, size, size > skip ? size - skip : 0}, firstFacetIndex,
                     schemaFlag);
  Parsed parsed{{}, parser.facets.size(), {}, parser.colorWords.size()};
  for (auto const& chunk : parser.facets)
    parsed.floats.insert(parsed.floats.end(), chunk->begin(), chunk->end());
  for (auto const& chunk : parser.colorWords)
    chunk->ForEach([&](Orvex::Stl::FacetColorWord const& word) { parsed.words.push_back(word); });
  return parsed;
}

TEST(BinaryStlParser, TakesTheRecordBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN, infinities, -0 and a zero normal reach the buffer unchanged.
  TestFacet facet = MakeFacet({0, 0, 0}, {nan, -inf, -0.0f}, {1.5f, inf, 3}, {4, 5, 6});
  std::string file = OrvexTest::BinaryStl({facet});
  ASSERT_EQ(file.size(), 134u);
  Parsed parsed = Parse(file, false, true);
  ASSERT_EQ(parsed.facetChunks, 1u);
  EXPECT_TRUE(OrvexTest::SameBits(parsed.floats,
                                  std::vector<float>(facet.values.begin(), facet.values.end())));
  // Compared as bytes, because NaN differs from itself and -0 equals 0 in a float compare. 48 is
  // 12 floats of 4 bytes; the 2-byte attribute word that ends the 50-byte record is left out.
  EXPECT_EQ(std::memcmp(parsed.floats.data(), file.data() + 84, 48), 0);
}

struct WordCase {
  std::uint16_t word;
  bool schemaFlag;
  bool wantColor;
  bool isKept;
  const char* why;
};

TEST(BinaryStlParser, KeepsTheWordsTheSchemaMarksAsColoured) {
  const WordCase cases[] = {
      {0x0000, true, true, true, "schema 0: word 0 has bit 15 clear, kept"},
      {0x0000, false, true, false, "schema 1: word 0 is not kept"},
      {0x8000, false, true, true, "schema 1: bit 15 alone is kept"},
      {0x8000, true, true, false, "schema 0: bit 15 set is not kept"},
      {0x7FFF, true, true, true, "schema 0: every channel bit, bit 15 clear"},
      {0x0000, true, false, false, "colour not wanted: nothing kept"},
      {0x8000, false, false, false, "colour not wanted, schema 1"},
  };
  for (WordCase const& row : cases) {
    TestFacet facet = MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, row.word);
    Parsed parsed = Parse(OrvexTest::BinaryStl({facet}), row.wantColor, row.schemaFlag);
    EXPECT_EQ(parsed.facetChunks, 1u) << row.why;
    // A dropped word must leave no chunk at all, not an empty one.
    ASSERT_EQ(parsed.wordChunks, row.isKept ? 1u : 0u) << row.why;
    if (row.isKept) {
      ASSERT_EQ(parsed.words.size(), 1u) << row.why;
      EXPECT_EQ(parsed.words[0].facetIndex, 0u) << row.why;
      EXPECT_EQ(parsed.words[0].word, row.word) << row.why;
    }
  }
}

TEST(BinaryStlParser, ReadsOnlyWholeRecordsAndNumbersThemOn) {
  std::vector<TestFacet> facets;
  for (int i = 0; i < 3; ++i) {
    float f = static_cast<float>(i);
    facets.push_back(MakeFacet({f, f, f}, {f, 0, 0}, {0, f, 0}, {0, 0, f},
                               static_cast<std::uint16_t>(0x8000 | i)));
  }
  std::string records = OrvexTest::BinaryStl(facets).substr(84);
  // A later window: no header, and the last record cut after 49 bytes.
  std::string window = records.substr(0, 149);
  // 149 bytes hold two whole records of 50, so 24 floats; the 49 bytes after them are ignored.
  // Numbering starts at 40, and the words have bit 15 set so that schemaFlag false keeps them.
  Parsed parsed = Parse(window, true, false, 0, 40);
  EXPECT_EQ(parsed.floats.size(), 2u * 12u);
  ASSERT_EQ(parsed.words.size(), 2u);
  EXPECT_EQ(parsed.words[0].facetIndex, 40u);
  EXPECT_EQ(parsed.words[1].facetIndex, 41u);
  EXPECT_EQ(parsed.words[1].word, 0x8001);

  // With less than one record in the window, neither list gets a chunk.
  Parsed tooShort = Parse(records.substr(0, 49), true, false, 0);
  EXPECT_EQ(tooShort.facetChunks, 0u);
  EXPECT_EQ(tooShort.wordChunks, 0u);
}

} // namespace
