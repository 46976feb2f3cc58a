#include "reader/ReadStlFacets.h"

#include "reader/platform/FileMapping.h"
#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using OrvexTest::MakeFacet;
using OrvexTest::ReadResult;
using OrvexTest::ReadStl;
using OrvexTest::TempFile;
using OrvexTest::TestFacet;

// Facet i holds values that name it, exactly representable in text.
std::vector<TestFacet> NumberedFacets(int count) {
  std::vector<TestFacet> facets;
  for (int i = 0; i < count; ++i) {
    float base = static_cast<float>(i) * 16.0f;
    facets.push_back(MakeFacet({base, 0.25f, -0.5f}, {base + 1, base + 2, base + 3},
                               {base + 4, -base, 0}, {base + 0.75f, 7, -0.0f},
                               static_cast<std::uint16_t>(i % 3 == 0 ? 0x8000 | i : i)));
  }
  return facets;
}

std::vector<float> FloatsOf(std::vector<TestFacet> const& facets) {
  std::vector<float> all;
  for (TestFacet const& facet : facets)
    all.insert(all.end(), facet.values.begin(), facet.values.end());
  return all;
}

std::vector<std::uint64_t> MultiPageWindowSizes() {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  // 1 and 2g + 1 round up; prime multiples cut facets and records at
  // ever different places.
  return {1, 2 * g, 2 * g + 1, 3 * g, 5 * g, 7 * g, 11 * g};
}

TEST(ReadStlFacets, DefaultWindowIsTheLargeOne) {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  EXPECT_EQ(Orvex::Stl::DefaultWindowSize() % g, 0u);
  EXPECT_GE(Orvex::Stl::DefaultWindowSize(), 0x7d000000u);
  EXPECT_LT(Orvex::Stl::DefaultWindowSize(), 0x7d000000u + g);
}

TEST(ReadStlFacets, AsciiFacetsAreReadOnceAcrossWindows) {
  std::vector<TestFacet> facets = NumberedFacets(1000);
  const std::vector<float> expected = FloatsOf(facets);
  for (std::string lineEnd : {"\n", "\r\n", "\r"}) {
    TempFile file(OrvexTest::AsciiStl(facets, "many", lineEnd));
    ReadResult whole = ReadStl(file.WidePath());
    ASSERT_TRUE(whole.isRead);
    EXPECT_EQ(whole.facets.size(), 1u); // one window, one chunk
    EXPECT_TRUE(OrvexTest::SameBits(whole.Floats(), expected));
    for (std::uint64_t windowBytes : MultiPageWindowSizes()) {
      ReadResult result = ReadStl(file.WidePath(), true, true, windowBytes);
      ASSERT_TRUE(result.isRead) << windowBytes;
      EXPECT_EQ(result.header.format, Orvex::Stl::StlFormatEnum::Ascii);
      EXPECT_EQ(result.facetCount, 1000u) << windowBytes;
      EXPECT_GT(result.facets.size(), 1u) << windowBytes;
      EXPECT_TRUE(OrvexTest::SameBits(result.Floats(), expected))
          << "window " << windowBytes << ", line end " << lineEnd.size();
      EXPECT_TRUE(result.colorWords.empty());
      for (auto const& chunk : result.facets)
        EXPECT_EQ(chunk->size() % 12, 0u);
    }
  }
}

TEST(ReadStlFacets, BinaryRecordsAndColourWordsContinueAcrossWindows) {
  std::vector<TestFacet> facets = NumberedFacets(1000);
  TempFile file(OrvexTest::BinaryStl(facets, "numbered"));
  const std::vector<float> expected = FloatsOf(facets);
  for (bool schemaFlag : {true, false}) {
    std::vector<std::uint32_t> expectedIndices;
    for (std::uint32_t i = 0; i < facets.size(); ++i)
      if (((facets[i].attribute & 0x8000) != 0) != schemaFlag)
        expectedIndices.push_back(i);
    for (std::uint64_t windowBytes : MultiPageWindowSizes()) {
      ReadResult result = ReadStl(file.WidePath(), true, schemaFlag, windowBytes);
      ASSERT_TRUE(result.isRead) << windowBytes;
      EXPECT_EQ(result.header.format, Orvex::Stl::StlFormatEnum::Binary);
      EXPECT_EQ(result.facetCount, 1000u);
      EXPECT_GT(result.facets.size(), 1u) << windowBytes;
      EXPECT_TRUE(OrvexTest::SameBits(result.Floats(), expected)) << windowBytes;
      std::vector<std::uint32_t> indices;
      for (Orvex::Stl::FacetColorWord const& word : result.Words()) {
        indices.push_back(word.facetIndex);
        EXPECT_EQ(word.word, facets[word.facetIndex].attribute);
      }
      EXPECT_EQ(indices, expectedIndices) << windowBytes << " schema " << schemaFlag;
    }
  }
}

TEST(ReadStlFacets, FilesLongerThanTheReleaseStepReadWhole) {
  // Both parsers give the pages they have read back every 8 MiB: what they
  // read after that, and the facets they made, must be untouched.
  std::vector<TestFacet> const binaryFacets = NumberedFacets(400000); // 20 MB
  TempFile binary(OrvexTest::BinaryStl(binaryFacets));
  ReadResult const binaryRead = ReadStl(binary.WidePath());
  ASSERT_TRUE(binaryRead.isRead);
  EXPECT_TRUE(OrvexTest::SameBits(binaryRead.Floats(), FloatsOf(binaryFacets)));
  std::vector<std::uint32_t> keptFacets, expectedKept;
  for (Orvex::Stl::FacetColorWord const& word : binaryRead.Words())
    keptFacets.push_back(word.facetIndex);
  for (std::uint32_t f = 0; f < binaryFacets.size(); ++f)
    if ((binaryFacets[f].attribute & 0x8000) == 0) // colour schema 0 keeps bit 15 clear
      expectedKept.push_back(f);
  EXPECT_EQ(keptFacets, expectedKept);

  std::vector<TestFacet> const asciiFacets = NumberedFacets(80000); // about 20 MB
  TempFile ascii(OrvexTest::AsciiStl(asciiFacets));
  ReadResult const asciiRead = ReadStl(ascii.WidePath());
  ASSERT_TRUE(asciiRead.isRead);
  EXPECT_TRUE(OrvexTest::SameBits(asciiRead.Floats(), FloatsOf(asciiFacets)));
}

TEST(ReadStlFacets, WindowEndingInsideALineDoesNotStartANewOne) {
  // A line longer than a window: "x", blanks, then facet text that, read
  // whole, is not a facet line. A window boundary in front of "facet" must
  // not turn it into one.
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  const std::string facet = "facet normal 1 2 3\nouter loop\nvertex 1 2 3\nvertex 4 5 6\n"
                            "vertex 7 8 9\nendloop\nendfacet\n";
  std::string text = "solid x\n" + facet + "x";
  text.resize(2 * g, ' ');
  text += facet + "endsolid x\n";
  TempFile file(text);
  ReadResult whole = ReadStl(file.WidePath());
  ASSERT_TRUE(whole.isRead);
  EXPECT_EQ(whole.facetCount, 1u);
  ReadResult windowed = ReadStl(file.WidePath(), true, true, 2 * g);
  EXPECT_EQ(windowed.facetCount, 1u);
}

// One facet as ASCII text, from its "facet" line through its "endfacet" line.
std::string FacetText(TestFacet const& facet) {
  const std::string file = OrvexTest::AsciiStl({facet}, "");
  const std::size_t head = std::string("solid \n").size();
  const std::size_t tail = std::string("endsolid \n").size();
  return file.substr(head, file.size() - head - tail);
}

// Lines of spaces, byteLength bytes in all: a long stretch without a facet.
std::string BlankLines(std::uint64_t byteLength) {
  std::string text(byteLength, ' ');
  for (std::uint64_t i = 63; i < byteLength; i += 64)
    text[i] = '\n';
  if (!text.empty())
    text.back() = '\n';
  return text;
}

// Two facets that end within the first granularity unit, blank lines, a
// third facet from farFacetAt, blank lines, and a last facet: the first
// window's restart lands in its own first unit, and the third facet is cut
// by whichever window end lies near farFacetAt.
std::string SparseAscii(std::vector<TestFacet> const& facets, std::uint64_t farFacetAt,
                        std::uint64_t lastFacetAt) {
  std::string text = "solid sparse\n" + FacetText(facets[0]) + FacetText(facets[1]);
  text += BlankLines(farFacetAt - text.size()) + FacetText(facets[2]);
  text += BlankLines(lastFacetAt - text.size()) + FacetText(facets[3]);
  return text + "endsolid sparse\n";
}

TEST(ReadStlFacets, SparseAsciiFacetsCutByAWindowEndAreReadWhole) {
  const std::uint64_t g = Orvex::Stl::Platform::AllocationGranularity();
  const std::vector<TestFacet> facets = NumberedFacets(4);
  const std::uint64_t facetBytes = FacetText(facets[2]).size();
  const std::uint64_t headBytes = std::string("solid sparse\n").size() +
                                  FacetText(facets[0]).size() + FacetText(facets[1]).size();
  ASSERT_LT(headBytes, g / 2);
  for (std::uint64_t windowBytes : {2 * g, 3 * g, 5 * g}) {
    // Window ends the third facet can meet: the first window's, the next
    // one's after a restart at the head's end, and those after one or two
    // windows without any facet.
    for (std::uint64_t end : {windowBytes, windowBytes + headBytes, 2 * windowBytes + headBytes,
                              3 * windowBytes + headBytes}) {
      // How much of the third facet lies before that end.
      for (std::uint64_t before :
           {std::uint64_t{1}, std::uint64_t{9}, facetBytes / 2, facetBytes - 9, facetBytes - 1}) {
        const std::uint64_t farFacetAt = end - before;
        TempFile file(SparseAscii(facets, farFacetAt, farFacetAt + windowBytes + facetBytes));
        ReadResult whole = ReadStl(file.WidePath());
        ASSERT_EQ(whole.facetCount, 4u);
        ReadResult windowed = ReadStl(file.WidePath(), true, true, windowBytes);
        EXPECT_EQ(windowed.facetCount, 4u)
            << "window " << windowBytes << ", third facet at " << farFacetAt;
        EXPECT_TRUE(OrvexTest::SameBits(windowed.Floats(), whole.Floats()))
            << "window " << windowBytes << ", third facet at " << farFacetAt;
      }
    }
  }
}

TEST(ReadStlFacets, WithoutColourNoWordIsKept) {
  TempFile file(OrvexTest::BinaryStl(NumberedFacets(20)));
  ReadResult result = ReadStl(file.WidePath(), false, true);
  ASSERT_TRUE(result.isRead);
  EXPECT_EQ(result.facetCount, 20u);
  EXPECT_TRUE(result.colorWords.empty());
}

TEST(ReadStlFacets, DeclaredCountPlaysNoPart) {
  for (std::int64_t declared : {std::int64_t{0}, std::int64_t{3}, std::int64_t{1000}}) {
    TempFile file(OrvexTest::BinaryStl(NumberedFacets(5), "", declared));
    ReadResult result = ReadStl(file.WidePath());
    ASSERT_TRUE(result.isRead) << declared;
    EXPECT_EQ(result.facetCount, 5u);
    EXPECT_EQ(result.header.declaredFacetCount, static_cast<std::uint32_t>(declared));
  }
}

TEST(ReadStlFacets, EveryTruncatedLengthOfABinaryFile) {
  std::vector<TestFacet> facets = NumberedFacets(3);
  const std::string bytes = OrvexTest::BinaryStl(facets, "truncated");
  const std::vector<float> all = FloatsOf(facets);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    TempFile file(bytes.substr(0, length));
    ReadResult result = ReadStl(file.WidePath());
    // Only 84 + 50n bytes make a binary file; any other length is unknown.
    bool isBinarySize = length > 84 && (length - 84) % 50 == 0;
    ASSERT_EQ(result.isRead, isBinarySize) << length;
    std::size_t records = isBinarySize ? (length - 84) / 50 : 0;
    EXPECT_EQ(result.facetCount, records) << length;
    EXPECT_TRUE(OrvexTest::SameBits(result.Floats(),
                                    std::vector<float>(all.begin(), all.begin() + 12 * records)))
        << length;
  }
}

TEST(ReadStlFacets, AppendsToTheCallersLists) {
  // The lists already hold what an earlier read gave: a read that replaced
  // them instead of appending would lose it.
  std::vector<TestFacet> const facets = NumberedFacets(4);
  using Words = std::vector<std::pair<std::uint32_t, std::uint16_t>>;
  struct Row {
    const char* format;
    std::string bytes;
    bool keepsHeaderText;
    std::uint32_t declaredFacetCount;
    Words readWords; // schema 0 keeps the words with bit 15 clear
  };
  Row const rows[] = {
      {"ASCII", OrvexTest::AsciiStl(facets), false, 0, {}},
      {"binary", OrvexTest::BinaryStl(facets), true, 4, {{1, 1}, {2, 2}}},
  };
  std::vector<float> const earlierFloats(Orvex::Stl::kFloatsPerFacet, 99.0f);
  for (Row const& row : rows) {
    SCOPED_TRACE(row.format);
    TempFile file(row.bytes);
    ReadResult result;
    auto const earlierFacets =
        boost::make_shared<Orvex::Stl::FacetFloats>(earlierFloats.begin(), earlierFloats.end());
    auto const earlierWords = boost::make_shared<Orvex::Stl::KeptColorWords>();
    earlierWords->Add(0, 0x1234);
    result.facets.push_back(earlierFacets);
    result.colorWords.push_back(earlierWords);
    result.facetCount = 7;
    ASSERT_TRUE(Orvex::Stl::ReadStlFacets(Orvex::UTF16String(file.WidePath()), result.header,
                                          result.facets, result.facetCount, result.colorWords, true,
                                          true, Orvex::Stl::DefaultWindowSize()));
    EXPECT_EQ(result.facetCount, 7u + facets.size());
    EXPECT_EQ(result.facets.front(), earlierFacets);
    std::vector<float> expectedFloats = earlierFloats;
    for (float value : FloatsOf(facets))
      expectedFloats.push_back(value);
    EXPECT_TRUE(OrvexTest::SameBits(result.Floats(), expectedFloats));
    EXPECT_EQ(result.colorWords.front(), earlierWords);
    Words expectedWords = {{0, 0x1234}};
    expectedWords.insert(expectedWords.end(), row.readWords.begin(), row.readWords.end());
    Words words;
    for (Orvex::Stl::FacetColorWord const& word : result.Words())
      words.emplace_back(word.facetIndex, word.word);
    EXPECT_EQ(words, expectedWords);
    EXPECT_EQ(result.header.headerText.empty(), !row.keepsHeaderText);
    EXPECT_EQ(result.header.declaredFacetCount, row.declaredFacetCount);
  }
}

} // namespace
