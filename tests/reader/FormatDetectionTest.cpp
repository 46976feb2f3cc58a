/*
 * Checks how bytes are recognised as ASCII STL, binary STL or neither, at two levels. The first
 * test writes table rows to temporary files and sends them through the whole reader. The second
 * calls DetectFormat on bytes in memory and looks at where the cursor stops, which is where the
 * facet data begins, and at what the header record then holds.
 */
#include "reader/FormatDetection.h"

#include "tests/reader/ReaderTestSupport.h"
#include "tests/support/DetectionCases.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvex::Stl::StlFormatEnum;
using OrvexTest::BinaryStl;

using OrvexTest::DetectionBytes::Facets;
using OrvexTest::DetectionBytes::kTinyFacet;

// The file object is local, so the result must stand on its own after the return.
OrvexTest::ReadResult ReadBytes(std::string const& bytes) {
  OrvexTest::TempFile file(bytes);
  return OrvexTest::ReadStl(file.WidePath());
}

TEST(FormatDetection, DecidesBetweenAsciiBinaryAndNeither) {
  for (OrvexTest::DetectionCase const& row : OrvexTest::DetectionCases()) {
    SCOPED_TRACE(row.name);
    OrvexTest::ReadResult result = ReadBytes(row.bytes);
    StlFormatEnum const format = row.format == OrvexTest::DetectedAs::Ascii ? StlFormatEnum::Ascii
                                 : row.format == OrvexTest::DetectedAs::Binary
                                     ? StlFormatEnum::Binary
                                     : StlFormatEnum::Unknown;
    EXPECT_EQ(result.isRead, row.format != OrvexTest::DetectedAs::Neither);
    EXPECT_EQ(result.header.format, format);
    EXPECT_EQ(result.facetCount, row.facets);
    if (!result.isRead) {
      EXPECT_TRUE(result.facets.empty());
    }
  }
  // A path that does not exist gives the same answer as unrecognised bytes: not read, format
  // Unknown.
  OrvexTest::TempDir dir;
  OrvexTest::ReadResult missing = OrvexTest::ReadStl(OrvexTest::Widen(dir.Path() + "/absent.stl"));
  EXPECT_FALSE(missing.isRead);
  EXPECT_EQ(missing.header.format, StlFormatEnum::Unknown);
}

struct CursorCase {
  const char* why;
  std::string bytes;
  // "solid named thing" is 17 bytes and its LF makes 18; a binary file moves the cursor 80 + 4 =
  // 84.
  std::uint64_t skip; // bytes the cursor moved
};

TEST(FormatDetection, MovesTheCursorPastTheHeader) {
  // Built to mislead: the header opens with "solid" as an ASCII file does, and the count says 7
  // although 2 records follow, 84 + 2 * 50 = 184 bytes in all.
  const std::string binary = BinaryStl(Facets(2), "solid but binary", 7);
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
  // Needs a new cursor at byte 0, since detection moves the one it is given.
  Orvex::Stl::ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(binary.data()),
                                binary.size());
  Orvex::Stl::StlHeaderInfo header;
  ASSERT_TRUE(Orvex::Stl::DetectFormat(cursor, binary.size(), header));
  EXPECT_EQ(header.headerText, binary.substr(0, 80)); // zero bytes included
  EXPECT_EQ(header.headerText.size(), 80u);
  EXPECT_EQ(header.declaredFacetCount, 7u); // as stored, not the records present
}

} // namespace
