// Hostile and unusual file contents, each built in memory and read through
// the public API. A row pins how many polygons the host sees, or that the
// part has no mesh.

#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace OrvexTest {
namespace {

constexpr int kNoMesh = -1;
// As many polygons as the file holds 50-byte records after its 84 first bytes.
constexpr int kEveryRecord = -2;

std::vector<TestFacet> ThreeFacets() {
  return {MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
          MakeFacet({0, 0, -1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}),
          MakeFacet({1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1})};
}

std::string Binary3(std::int64_t declaredCount = -1) {
  return BinaryStl(ThreeFacets(), "", declaredCount);
}

std::string Ascii3(std::string const& name = "test", std::string const& lineEnd = "\n") {
  return AsciiStl(ThreeFacets(), name, lineEnd);
}

bool HasBinarySize(std::string const& bytes) {
  return bytes.size() > 84 && (bytes.size() - 84) % 50 == 0;
}

// Trailing blanks after the last line change nothing for the ASCII parser
// and let a row choose whether the size alone would make the file binary.
std::string WithBinarySize(std::string bytes) {
  while (!HasBinarySize(bytes))
    bytes += ' ';
  return bytes;
}

std::string WithoutBinarySize(std::string bytes) {
  if (HasBinarySize(bytes))
    bytes += ' ';
  return bytes;
}

// A valid ASCII file whose first facet ends after byte 1000: blank lines
// come between the solid line and the facets.
std::string AsciiFirstFacetLate() {
  std::string text = Ascii3("x");
  std::string::size_type firstLineEnd = text.find('\n') + 1;
  std::string padding;
  for (int line = 0; line < 20; ++line)
    padding += std::string(50, ' ') + "\n";
  return text.insert(firstLineEnd, padding);
}

// Three facets whose bytes, like the "solid" header, stay below 0x80, so no
// byte marks the file as binary text-wise.
std::string BinaryWithSolidHeaderAndLowBytes() {
  std::vector<TestFacet> facets = {
      MakeFacet({0, 0, 2}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, 0x0101),
      MakeFacet({0, 0, 2}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}, 0x2020),
      MakeFacet({2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 2}, 0x7f7f)};
  return BinaryStl(facets, "solid trap\nendsolid trap\n");
}

struct HostileCase {
  const char* name;
  std::function<std::string()> bytes;
  int expectedPolygons;
};

void PrintTo(HostileCase const& row, std::ostream* out) { *out << row.name; }

std::string CaseName(::testing::TestParamInfo<HostileCase> const& info) { return info.param.name; }

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, GivesThePinnedTree) {
  HostileCase const& row = GetParam();
  std::string bytes = row.bytes();
  TempFile file(bytes);
  HostView view = LoadHostView(file.Path());
  ASSERT_TRUE(view.hasFile);
  if (row.expectedPolygons == kNoMesh) {
    EXPECT_FALSE(view.hasMesh);
    EXPECT_TRUE(view.styleIds.empty());
    return;
  }
  std::uint32_t expected = row.expectedPolygons == kEveryRecord
                               ? static_cast<std::uint32_t>((bytes.size() - 84) / 50)
                               : static_cast<std::uint32_t>(row.expectedPolygons);
  ASSERT_TRUE(view.hasMesh);
  EXPECT_EQ(view.polygonCount, expected);
}

const HostileCase kDetectionTraps[] = {
    // "solid" in a binary header decides nothing without a facet to follow.
    {"BinaryWithSolidHeaderAndLowBytes", BinaryWithSolidHeaderAndLowBytes, 3},
    {"AsciiFirstFacetLateAtBinarySize", [] { return WithBinarySize(AsciiFirstFacetLate()); },
     kEveryRecord},
    {"AsciiFirstFacetLateOtherSize", [] { return WithoutBinarySize(AsciiFirstFacetLate()); },
     kNoMesh},
    // The size fits a binary file, but a facet follows "solid": ASCII wins.
    {"AsciiAtBinarySize", [] { return WithBinarySize(Ascii3()); }, 3},
    {"ByteOrderMarkBeforeSolid", [] { return WithoutBinarySize("\xEF\xBB\xBF" + Ascii3()); },
     kNoMesh},
    {"BlankLineBeforeSolid", [] { return WithoutBinarySize("\n" + Ascii3()); }, kNoMesh},
    {"CrLfBeforeSolid", [] { return WithoutBinarySize("\r\n" + Ascii3()); }, kNoMesh},
    // Blanks before the first keyword are skipped.
    {"SpacesAndTabBeforeSolid", [] { return WithoutBinarySize(" \t solid" + Ascii3().substr(5)); },
     3},
    {"UpperCaseSolid", [] { return WithoutBinarySize("SOLID" + Ascii3().substr(5)); }, kNoMesh},
};
INSTANTIATE_TEST_SUITE_P(DetectionTraps, HostileFile, ::testing::ValuesIn(kDetectionTraps),
                         CaseName);

// The stored count is never trusted: three records are three polygons.
const HostileCase kLyingCounts[] = {
    {"Count0", [] { return Binary3(0); }, 3},
    {"Count2", [] { return Binary3(2); }, 3},
    {"Count4", [] { return Binary3(4); }, 3},
    {"CountAllOnes", [] { return Binary3(0xFFFFFFFF); }, 3},
    {"CountHighBit", [] { return Binary3(0x80000000); }, 3},
    {"Count6656", [] { return Binary3(6656); }, 3},
    // 84 + 50 * 85899346 wraps to 88 in 32 bits; 88 bytes hold no record.
    {"CountThatWrapsToTheSize", [] { return Binary3(85899346).substr(0, 88); }, kNoMesh},
};
INSTANTIATE_TEST_SUITE_P(LyingCounts, HostileFile, ::testing::ValuesIn(kLyingCounts), CaseName);

const HostileCase kSizes[] = {
    {"Empty", [] { return std::string(); }, kNoMesh},
    {"Size19", [] { return std::string("solid x\nendsolid x\n"); }, kNoMesh},
    {"Size80", [] { return std::string(80, '\0'); }, kNoMesh},
    {"Size84", [] { return Binary3().substr(0, 84); }, kNoMesh},
    {"Size134", [] { return Binary3().substr(0, 134); }, 1},
    {"CutLastRecord", [] { return Binary3().substr(0, 84 + 50 * 3 - 7); }, kNoMesh},
    {"Binary92TrailingZeros", [] { return Binary3() + std::string(92, '\0'); }, kNoMesh},
    // A hundred zero bytes are two more (all-zero) records.
    {"Binary100TrailingZeros", [] { return Binary3() + std::string(100, '\0'); }, 5},
    {"BinaryTrailingCrLf", [] { return Binary3() + "\r\n"; }, kNoMesh},
    {"Ascii92TrailingZeros", [] { return WithoutBinarySize(Ascii3() + std::string(92, '\0')); }, 3},
    {"AsciiTrailingCrLf", [] { return WithoutBinarySize(Ascii3() + "\r\n"); }, 3},
    {"AsciiCrLfLineEnds", [] { return WithoutBinarySize(Ascii3("test", "\r\n")); }, 3},
    {"AsciiCrLineEnds", [] { return WithoutBinarySize(Ascii3("test", "\r")); }, 3},
};
INSTANTIATE_TEST_SUITE_P(Sizes, HostileFile, ::testing::ValuesIn(kSizes), CaseName);

const HostileCase kSolidNames[] = {
    {"Name300", [] { return WithoutBinarySize(Ascii3(std::string(300, 'n'))); }, 3},
    // The first line fills the 1000-byte probe, so no facet follows it there.
    {"Name3000", [] { return WithoutBinarySize(Ascii3(std::string(3000, 'n'))); }, kNoMesh},
    {"Name3000AtBinarySize", [] { return WithBinarySize(Ascii3(std::string(3000, 'n'))); },
     kEveryRecord},
    {"NameWithFacetNormal", [] { return WithoutBinarySize(Ascii3("facet normal 1 2 3")); }, 3},
    {"NameWithWholeFacet",
     [] { return WithoutBinarySize(Ascii3("facet normal 1 2 3 outer loop endloop endfacet")); }, 3},
};
INSTANTIATE_TEST_SUITE_P(SolidNames, HostileFile, ::testing::ValuesIn(kSolidNames), CaseName);

// One line of 100 MB without a line end: detection sees "solid" and no
// facet, and the size is not 84 + 50n, so nothing is read.
TEST(HostileFileLongLine, HundredMegabyteNameWithoutLineEndGivesNoMesh) {
  std::string bytes = "solid " + std::string(100u << 20, 'n');
  bytes = WithoutBinarySize(bytes);
  TempFile file(bytes);
  bytes.clear();
  bytes.shrink_to_fit();
  HostView view = LoadHostView(file.Path());
  ASSERT_TRUE(view.hasFile);
  EXPECT_FALSE(view.hasMesh);
}

} // namespace
} // namespace OrvexTest
