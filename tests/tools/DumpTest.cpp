#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace OrvexToolTest {
namespace {

using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::TempDir;
using OrvexTest::TempFile;

class DumpTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
};

std::string FileIdOf(std::string const& path) {
  return boost::filesystem::path(path).filename().string(); // temporary names are lower case
}

// One facet whose floats show the number rules: 0.1f must print as 0.1 (not
// the widened double), the normal's -0 as -0. Its attribute word 0 reads,
// with the default options, as one opaque black style.
TEST_F(DumpTest, PrintsTheWholeTreeWithExactFloatText) {
  TempFile stl(BinaryStl({MakeFacet({-0.0f, 0, 1}, {0.1f, 0, 0}, {0, 1, 0}, {0, 0, 0})}));
  std::string const id = FileIdOf(stl.Path());
  ProcessResult result = RunTool({"dump", stl.Path()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string const expected = R"({
  "root": ")" + id + R"(",
  "file": {
    "id": ")" + id + R"(",
    "name": ")" + stl.Path() + R"(",
    "children": ["Part.)" + id +
                               R"("]
  },
  "part": {
    "id": "Part.)" + id + R"(",
    "name": ")" + stl.Path() + R"(",
    "children": ["Mesh.)" + id +
                               R"("],
    "styleSet": ["4278190080"]
  },
  "mesh": {
    "id": "Mesh.)" + id + R"(",
    "name": "",
    "unit": 14,
    "displayUnit": 14,
    "meshFlag": 1,
    "geometryValues": [-1, -1, -1],
    "vertices": [
      [0, 0, 0],
      [0, 1, 0],
      [0.1, 0, 0]
    ],
    "normals": [
      [-0, 0, 1]
    ],
    "polygons": [
      [2, 1, 0, 0, 0, 0]
    ],
    "polygonStyles": [
      ["4278190080"]
    ],
    "polygonStyleIndices": [0]
  },
  "styles": [
    {"id": "4278190080", "name": "", "rgba": [0, 0, 0, 255]}
  ]
}
)";
  EXPECT_EQ(result.out, expected);
}

TEST_F(DumpTest, OptionsReachTheProducer) {
  TempFile stl(BinaryStl({MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0})}));
  ProcessResult plain = RunTool({"dump", stl.Path(), "--no-color", "--unit", "12"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("\"unit\": 12,\n    \"displayUnit\": 12,"), std::string::npos);
  EXPECT_NE(plain.out.find("\"polygonStyles\": null,\n    \"polygonStyleIndices\": null"),
            std::string::npos)
      << plain.out;
  EXPECT_NE(plain.out.find("\"styles\": []"), std::string::npos);
  // Schema 1 keeps only words with bit 15 set: the word 0 is no colour.
  ProcessResult schema1 = RunTool({"dump", stl.Path(), "--schema", "1"});
  EXPECT_NE(schema1.out.find("\"styleSet\": []"), std::string::npos) << schema1.out;
}

TEST_F(DumpTest, NonFiniteCoordinatesBecomeStrings) {
  float const nan = std::numeric_limits<float>::quiet_NaN();
  float const inf = std::numeric_limits<float>::infinity();
  TempFile stl(BinaryStl({MakeFacet({0, 0, 1}, {nan, 0, 0}, {inf, 1, 0}, {-inf, 0, 0})}));
  ProcessResult result = RunTool({"dump", stl.Path()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* text : {"[\"NaN\", 0, 0]", "[\"Infinity\", 1, 0]", "[\"-Infinity\", 0, 0]"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
}

// A file that cannot be opened is no error for the host: file and part, no
// mesh. The tool still says why and fails.
TEST_F(DumpTest, MissingFileGivesTheFileAndPartWithoutMesh) {
  TempDir dir;
  std::string const path = dir.Path() + "/Absent.STL";
  ProcessResult result = RunTool({"dump", path});
  ASSERT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(result.err, "orvex-stl: " + path + ": No such file or directory\n");
  EXPECT_NE(result.out.find("\"root\": \"absent.stl\""), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"children\": [\"Part.absent.stl\"]"), std::string::npos);
  EXPECT_NE(result.out.find("\"mesh\": null"), std::string::npos);
}

// Names come from the path: quotes, backslashes and control bytes must be
// escaped; bytes that are not UTF-8 reach the host as U+FFFD and stay valid.
TEST_F(DumpTest, NamesAreEscapedAsJsonStrings) {
  TempDir dir;
  std::string const name = std::string("q\"b\\s\x01t\tn") + "\xff.stl";
  ProcessResult result = RunTool({"dump", dir.Path() + "/" + name});
  ASSERT_EQ(result.exitCode, 1) << result.err; // no such file
  // The backslash separates path elements, so the id starts after it.
  EXPECT_NE(result.out.find("\"root\": \"s\\u0001t\\tn\xEF\xBF\xBD.stl\""), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("/q\\\"b\\\\s\\u0001t\\tn\xEF\xBF\xBD.stl\""), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find('\x01'), std::string::npos);
  EXPECT_EQ(result.out.find('\xff'), std::string::npos);
}

TEST_F(DumpTest, NonAsciiFileNameLoads) {
  TempDir dir;
  std::string const path = dir.Path() + "/Größe.STL";
  std::ofstream(path, std::ios::binary)
      << BinaryStl({MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0})});
  ProcessResult result = RunTool({"dump", path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("\"id\": \"Mesh.größe.stl\""), std::string::npos) << result.out;
}

// Output that cannot be written is a failure, not a silent success.
TEST_F(DumpTest, AnUnwritableStandardOutputFailsWithStatus1) {
  ProcessResult result = RunShell(ShellQuote(ToolPath()) + " dump " +
                                  ShellQuote(ORVEX_EXAMPLES_DIR "/cube.stl") + " >/dev/full");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("standard output"), std::string::npos) << result.err;
}

} // namespace
} // namespace OrvexToolTest
