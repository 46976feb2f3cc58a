// Hostile and unusual file contents, each built in memory and read through
// the public API. A row pins how many polygons the host sees, or that the
// part has no mesh.

#include "tests/support/DetectionCases.h"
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

using DetectionBytes::WithBinarySize;
using DetectionBytes::WithoutBinarySize;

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

// The detection rows the reader and check run too: bytes that are read are
// a mesh of their facets, bytes that are not give none.
std::vector<HostileCase> DetectionTraps() {
  std::vector<HostileCase> rows;
  for (DetectionCase const& row : DetectionCases())
    rows.push_back({row.name.c_str(), [&row] { return row.bytes; },
                    row.facets == 0 ? kNoMesh : static_cast<int>(row.facets)});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(DetectionTraps, HostileFile, ::testing::ValuesIn(DetectionTraps()),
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
