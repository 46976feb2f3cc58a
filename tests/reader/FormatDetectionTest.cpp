#include "reader/FormatDetection.h"

#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvex::Stl::StlFormatEnum;
using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::TestFacet;

std::vector<TestFacet> SomeFacets(int count) {
  std::vector<TestFacet> facets;
  for (int i = 0; i < count; ++i) {
    float f = static_cast<float>(i);
    facets.push_back(MakeFacet({0, 0, 1}, {f, 0, 0}, {f, 1, 0}, {f, 0, 1}));
  }
  return facets;
}

const std::string kTinyFacet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                               "vertex 0 1 0\nendloop\nendfacet\n";

// Pads text with blank lines to exactly 84 + 50n bytes (n >= 1).
std::string PadToBinarySize(std::string text) {
  std::size_t size = text.size() < 134 ? 134 : text.size();
  size = 84 + (size - 84 + 49) / 50 * 50;
  text.resize(size, '\n');
  return text;
}

// "solid" and a facet whose "endfacet" lies past the first 1000 bytes.
std::string SolidWithLateFacet() {
  return "solid late\n" + std::string(1000, ' ') + "\n" + kTinyFacet + "endsolid late\n";
}

struct DetectionCase {
  const char* why;
  bool isMissing;
  std::string bytes;
  bool isRead;
  StlFormatEnum format;
  std::uint64_t facetCount;
};

std::vector<DetectionCase> DetectionCases() {
  std::string late = SolidWithLateFacet();
  std::string lateBinarySize = PadToBinarySize(late);
  std::string lateOtherSize = late.size() % 50 == 34 ? late + " " : late;
  return {
      {"ASCII", false, OrvexTest::AsciiStl(SomeFacets(3)), true, Orvex::Stl::StlFormatEnum::Ascii,
       3},
      {"ASCII after leading blanks", false, "  \tsolid x\n" + kTinyFacet, true,
       Orvex::Stl::StlFormatEnum::Ascii, 1},
      {"ASCII of 84 bytes or fewer", false,
       std::string("solid\n") + "facet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                "vertex 0 1 0\nendloop\nendfacet\n",
       true, Orvex::Stl::StlFormatEnum::Ascii, 1},
      {"binary", false, BinaryStl(SomeFacets(2), "plain header"), true,
       Orvex::Stl::StlFormatEnum::Binary, 2},
      {"binary whose header starts with solid", false, BinaryStl(SomeFacets(2), "solid part"), true,
       Orvex::Stl::StlFormatEnum::Binary, 2},
      {"binary with the smallest size, 134 bytes", false, BinaryStl(SomeFacets(1)), true,
       Orvex::Stl::StlFormatEnum::Binary, 1},
      {"solid whose first facet ends past 1000 bytes, binary size", false, lateBinarySize, true,
       Orvex::Stl::StlFormatEnum::Binary, (lateBinarySize.size() - 84) / 50},
      {"solid whose first facet ends past 1000 bytes, other size", false, lateOtherSize, false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"upper-case SOLID", false, "SOLID x\n" + kTinyFacet, false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"leading empty line", false, "\nsolid x\n" + kTinyFacet, false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"leading byte-order mark", false, "\xEF\xBB\xBFsolid x\n" + kTinyFacet, false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"solidity is not solid", false, "solidity\n" + kTinyFacet, false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"84 bytes, no record", false, std::string(84, '\0'), false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"83 bytes", false, std::string(83, '\0'), false, Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"binary header cut by one byte", false, BinaryStl(SomeFacets(1)).substr(0, 133), false,
       Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"solid alone, 5 bytes", false, "solid", false, Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"empty", false, "", false, Orvex::Stl::StlFormatEnum::Unknown, 0},
      {"missing", true, "", false, Orvex::Stl::StlFormatEnum::Unknown, 0},
  };
}

TEST(FormatDetection, DecidesBetweenAsciiBinaryAndNeither) {
  for (DetectionCase const& row : DetectionCases()) {
    OrvexTest::TempDir dir;
    std::unique_ptr<OrvexTest::TempFile> file;
    std::wstring path = OrvexTest::Widen(dir.Path() + "/absent.stl");
    if (!row.isMissing) {
      file = std::make_unique<OrvexTest::TempFile>(row.bytes);
      path = file->WidePath();
    }
    OrvexTest::ReadResult result = OrvexTest::ReadStl(path);
    EXPECT_EQ(result.isRead, row.isRead) << row.why;
    EXPECT_EQ(result.header.format, row.format) << row.why;
    EXPECT_EQ(result.facetCount, row.facetCount) << row.why;
    if (!row.isRead) {
      EXPECT_TRUE(result.facets.empty()) << row.why;
    }
  }
}

struct CursorCase {
  const char* why;
  std::string bytes;
  std::uint64_t skip; // bytes the cursor moved
};

TEST(FormatDetection, MovesTheCursorPastTheHeader) {
  const std::string binary = BinaryStl(SomeFacets(2), "solid but binary", 7);
  const CursorCase cases[] = {
      {"ASCII: past the first line and its LF", "solid named thing\n" + kTinyFacet, 18},
      {"ASCII: CR LF is one line end", "solid x\r\n" + kTinyFacet, 9},
      {"ASCII: CR alone ends the line", "solid\r" + kTinyFacet, 6},
      {"binary: past header and count", binary, 84},
  };
  for (CursorCase const& row : cases) {
    Orvex::Stl::ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(row.bytes.data()),
                                  row.bytes.size());
    Orvex::Stl::StlHeaderInfo header;
    ASSERT_TRUE(Orvex::Stl::DetectFormat(cursor, row.bytes.size(), header)) << row.why;
    EXPECT_EQ(cursor.data - reinterpret_cast<const std::uint8_t*>(row.bytes.data()),
              static_cast<std::ptrdiff_t>(row.skip))
        << row.why;
  }
  Orvex::Stl::ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(binary.data()),
                                binary.size());
  Orvex::Stl::StlHeaderInfo header;
  ASSERT_TRUE(Orvex::Stl::DetectFormat(cursor, binary.size(), header));
  EXPECT_EQ(header.headerText, binary.substr(0, 80)); // zero bytes included
  EXPECT_EQ(header.headerText.size(), 80u);
  EXPECT_EQ(header.declaredFacetCount, 7u); // as stored, not the records present
}

} // namespace
