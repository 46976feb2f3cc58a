/*
 * Runs the orvex-stl tool as a separate process and checks what its info and check commands print,
 * both as text and as JSON. Most tests build a small solid facet by facet, write it to a temporary
 * STL file, run the tool on that path and compare single values from the output. InfoJson gives
 * the JSON of a run that is expected to succeed, and Field cuts one value out of it as raw text,
 * so expected numbers, literals and quoted strings are all written as strings. Values that contain
 * commas are instead searched for in the whole output.
 */
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace OrvexToolTest {
namespace {

using OrvexTest::AsciiStl;
using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::TempFile;
using OrvexTest::TestFacet;

class InfoTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so without a tool path each test
  // fails with this message and starts no process.
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }

  // The extra options go after --json. A non-zero exit is recorded as a failure with the tool's
  // error text, but the output is still returned, so the caller's own checks run as well.
  static std::string InfoJson(std::string const& path, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"info", path, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    ProcessResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
};

// The placeholder turns an absent key into an ordinary mismatch that prints, where reading an
// empty optional would not. It also lets a test expect a key to be absent, as the summary line of
// a run over several files does.
std::string Field(std::string const& json, std::string const& key) {
  return JsonField(json, key).value_or("<absent>");
}

// Twelve facets carry 36 corners and 12 normals in the file; the expected 8 vertices and 6 normals
// show that equal ones are counted once, with one normal for each side of the cube.
TEST_F(InfoTest, TheBundledUnitCubeIsClosedWithVolumeOne) {
  std::string const json = InfoJson(ORVEX_EXAMPLES_DIR "/cube.stl");
  EXPECT_EQ(Field(json, "polygons"), "12");
  EXPECT_EQ(Field(json, "vertices"), "8");
  EXPECT_EQ(Field(json, "normals"), "6");
  EXPECT_EQ(Field(json, "closed"), "true");
  EXPECT_EQ(Field(json, "volume"), "1");
  EXPECT_EQ(Field(json, "surfaceArea"), "6");
  EXPECT_EQ(Field(json, "mode"), "\"none\"");
  // Field stops at the first comma and would return only the start of this object, so the whole
  // text is matched.
  EXPECT_NE(json.find("\"boundingBox\": {\"min\": [0, 0, 0], \"max\": [1, 1, 1]}"),
            std::string::npos)
      << json;
}

// The expected values are compared with raw JSON text: "null" is the literal the tool writes when
// it gives no volume, not a null pointer.
struct SolidCase {
  const char* why;
  std::vector<TestFacet> facets;
  const char* closed;
  const char* volume;
  const char* degenerate;
  const char* sameDirectionEdges;
};

TEST_F(InfoTest, ClosednessOrientationVolumeAndDegeneratePolygons) {
  // A 2 x 3 x 4 box far from the origin: volume 24 whatever the offset.
  auto const box = BoxFacets({100, 200, 300}, {102, 203, 304});
  auto open = box;
  open.pop_back();      // one edge of the +x face is now used once
  auto withPoint = box; // a facet whose corners coincide has no edge to share
  // All three corners lie on one corner of the box, so the facet counts as degenerate but leaves
  // closedness and volume as they were.
  withPoint.push_back(MakeFacet({0, 0, 1}, {100, 200, 300}, {100, 200, 300}, {100, 200, 300}));
  auto withSliver = open; // collinear corners: a polygon of zero area
  // The sliver is added to the open box, so closed stays false and only the degenerate count
  // changes, from 0 to 1.
  withSliver.push_back(MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
  auto inverted = box;
  // Values 6 to 8 and 9 to 11 are the second and third corners. Swapping them reverses the winding
  // of each facet; the edges still pair up in opposite directions, so the box stays closed and
  // only the sign of its volume changes.
  for (TestFacet& facet : inverted)
    for (int k = 0; k < 3; ++k)
      std::swap(facet.values[static_cast<std::size_t>(6 + k)],
                facet.values[static_cast<std::size_t>(9 + k)]);
  auto oneFlipped = box; // each of its three edges now runs as its neighbour's does
  // Only facet 0 is reversed. Each of its three edges is still used twice, but now both times in
  // the same direction, which gives the 3 in sameDirectionEdges and takes away the volume.
  for (int k = 0; k < 3; ++k)
    std::swap(oneFlipped[0].values[static_cast<std::size_t>(6 + k)],
              oneFlipped[0].values[static_cast<std::size_t>(9 + k)]);
  const SolidCase cases[] = {
      {"closed box", box, "true", "24", "0", "0"},
      {"one facet missing", open, "false", "null", "0", "0"},
      {"closed box plus a point facet", withPoint, "true", "24", "1", "0"},
      {"open box plus a sliver", withSliver, "false", "null", "1", "0"},
      {"facets wound inward: negative volume", inverted, "true", "-24", "0", "0"},
      {"one facet wound against the rest: no volume", oneFlipped, "false", "null", "0", "3"},
  };
  for (SolidCase const& solid : cases) {
    SCOPED_TRACE(solid.why);
    // The file lives for one pass of the loop, so the tool must have finished with it before the
    // pass ends.
    TempFile stl(AsciiStl(solid.facets));
    std::string const json = InfoJson(stl.Path());
    EXPECT_EQ(Field(json, "closed"), solid.closed);
    EXPECT_EQ(Field(json, "volume"), solid.volume);
    EXPECT_EQ(Field(json, "degeneratePolygons"), solid.degenerate);
    EXPECT_EQ(Field(json, "sameDirectionEdges"), solid.sameDirectionEdges);
  }
  TempFile flipped(AsciiStl(oneFlipped));
  ProcessResult text = RunTool({"info", flipped.Path()});
  EXPECT_NE(text.out.find("\nclosed      no: orientation inconsistent (3 edges shared by two "
                          "polygons in the same direction)\n"),
            std::string::npos)
      << text.out;
  // Where the JSON writes null, the text leaves the volume line out altogether.
  EXPECT_EQ(text.out.find("\nvolume"), std::string::npos) << text.out;
  TempFile stl(AsciiStl(box));
  // Twice the sum of the three face areas: 2 * (2*3 + 3*4 + 2*4) = 52.
  EXPECT_EQ(Field(InfoJson(stl.Path()), "surfaceArea"), "52");
}

// Two solids whose shared edges run the same way in both: closed as an
// undirected surface, but not consistently oriented, so no volume.
TEST_F(InfoTest, TheCorpusMultibodyFileIsOrientedInconsistently) {
  std::string const path = std::string(ORVEX_CORPUS_DIR) + "/trimesh/multibody.stl";
  // The corpus is optional: without it the test is skipped and not failed.
  if (!boost::filesystem::exists(path))
    GTEST_SKIP() << "no corpus at " ORVEX_CORPUS_DIR;
  ProcessResult text = RunTool({"info", path});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("\nclosed      no: orientation inconsistent (12 edges shared by two "
                          "polygons in the same direction)\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("\nvolume"), std::string::npos) << text.out;
  std::string const json = InfoJson(path);
  EXPECT_EQ(Field(json, "sameDirectionEdges"), "12");
  EXPECT_EQ(Field(json, "openEdges"), "0");
  EXPECT_EQ(Field(json, "overSharedEdges"), "0");
  // No edge is open or shared by more than two polygons, so each is used exactly twice. The 12
  // unbalanced edges are therefore the same 12 that run twice in one direction.
  EXPECT_EQ(Field(json, "unbalancedEdges"), "12");
  EXPECT_EQ(Field(json, "volume"), "null");
}

// Attribute words of 0 read as one opaque black colour when the colours are
// used as the producer gives them; info says so and names the option that
// avoids it.
TEST_F(InfoTest, AllZeroWordsGetAHintNamingNoColor) {
  TempFile stl(BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1})));
  ProcessResult text = RunTool({"info", stl.Path(), "--color"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("uniform, 1 style: 0,0,0,255 (12 polygons)"), std::string::npos)
      << text.out;
  // The position is kept so that the search for --no-color starts at the hint and cannot be met by
  // text before it.
  std::size_t hint = text.out.find("\nhint        every attribute word is 0");
  ASSERT_NE(hint, std::string::npos) << text.out;
  EXPECT_NE(text.out.find("--no-color", hint), std::string::npos);
  EXPECT_NE(Field(InfoJson(stl.Path(), {"--color"}), "hints"), "[]");

  // With colours turned off the same zero words have no meaning, so neither the text nor the JSON
  // may carry a hint.
  ProcessResult plain = RunTool({"info", stl.Path(), "--no-color"});
  EXPECT_EQ(plain.out.find("hint"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("colour      none"), std::string::npos) << plain.out;
  EXPECT_EQ(Field(InfoJson(stl.Path(), {"--no-color"}), "hints"), "[]");
}

TEST_F(InfoTest, PerFacetColoursListTheMostUsedFirst) {
  // Schema 0 words: red in bits 0-4, green 5-9, blue 10-14. Faces: red,
  // red, green, blue, red, green gives red on 6 polygons, green 4, blue 2.
  std::uint16_t const red = 0x001F, green = 0x03E0, blue = 0x7C00;
  TempFile stl(BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}, {red, red, green, blue, red, green})));
  std::string const json = InfoJson(stl.Path());
  EXPECT_EQ(Field(json, "mode"), "\"per-facet\"");
  EXPECT_EQ(Field(json, "styles"), "3");
  EXPECT_EQ(Field(json, "hints"), "[]");
  // A full five-bit channel, 31, must come out as 255, and a polygon without transparency as alpha
  // 255.
  std::size_t first = json.find("\"rgba\": [255, 0, 0, 255], \"polygons\": 6");
  std::size_t second = json.find("\"rgba\": [0, 255, 0, 255], \"polygons\": 4");
  std::size_t third = json.find("\"rgba\": [0, 0, 255, 255], \"polygons\": 2");
  // Checking the third position alone is enough. npos is the largest size_t, so if the first or
  // second entry were absent, one of the two comparisons below would fail.
  ASSERT_NE(third, std::string::npos) << json;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST_F(InfoTest, AFileWithoutMeshIsReportedPlainly) {
  // A solid without facets is valid input: the tool exits with 0 and gives a reason in place of a
  // mesh.
  TempFile stl("solid empty\nendsolid empty\n");
  ProcessResult text = RunTool({"info", stl.Path()});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("mesh        none: an STL file with no facet"), std::string::npos)
      << text.out;
  std::string const json = InfoJson(stl.Path());
  EXPECT_EQ(Field(json, "reason"), "\"an STL file with no facet (an ASCII solid with no facet)\"");
  EXPECT_EQ(Field(json, "mesh"), "null");
  // The counts are still written as numbers when there is no mesh, while the mesh and its bounding
  // box become null.
  EXPECT_EQ(Field(json, "polygons"), "0");
  EXPECT_EQ(Field(json, "boundingBox"), "null");
}

// The text gives the load cost in units a person reads at a glance; the JSON
// keeps plain seconds and bytes.
TEST_F(InfoTest, LoadCostReadsInHumanUnits) {
  ProcessResult text = RunTool({"info", ORVEX_EXAMPLES_DIR "/cube.stl"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_TRUE(std::regex_search(
      text.out, std::regex("\nload +[0-9.]+ (µs|ms|s), peak memory [0-9.]+ (B|KiB|MiB|GiB)\n")))
      << text.out;
  std::string const json = InfoJson(ORVEX_EXAMPLES_DIR "/cube.stl");
  EXPECT_TRUE(std::regex_match(Field(json, "peakMemoryBytes"), std::regex("[0-9]+")));
  // The pattern allows an exponent, since a very short time may be written in a form such as
  // 1.2e-05.
  EXPECT_TRUE(std::regex_match(Field(json, "loadSeconds"), std::regex("[0-9.e+-]+")));
}

// Only presence is checked. The lookup ignores nesting, so keys of inner objects can stand in the
// same list as those at the top.
TEST_F(InfoTest, JsonHasEveryDocumentedKey) {
  std::string const json = InfoJson(ORVEX_EXAMPLES_DIR "/cube.stl");
  for (const char* key : {"file",        "ids",
                          "root",        "part",
                          "mesh",        "options",
                          "wantColor",   "colorSchema",
                          "unitType",    "polygons",
                          "vertices",    "normals",
                          "color",       "mode",
                          "styles",      "mostUsed",
                          "boundingBox", "nonFiniteVertices",
                          "surfaceArea", "closed",
                          "volume",      "degeneratePolygons",
                          "loadSeconds", "peakMemoryBytes",
                          "hints",       "events",
                          "reason",      "sameDirectionEdges"})
    EXPECT_TRUE(JsonField(json, key).has_value()) << key;
  // The digits-only pattern in the load cost test would accept 0, so a measurement that yields
  // nothing is caught here.
  EXPECT_NE(Field(json, "peakMemoryBytes"), "0");
}

} // namespace
} // namespace OrvexToolTest

namespace OrvexToolTest {
namespace {

// Closedness by direction: an edge of four polygons, two each way, still
// closes the mesh; a hole's rim is counted as open edges.
TEST_F(InfoTest, ClosednessCountsOpenAndOverSharedEdges) {
  std::vector<TestFacet> twice = BoxFacets({0, 0, 0}, {2, 2, 2});
  // The copy is needed because a vector must not insert a range of its own elements into itself:
  // growing could invalidate the iterators being read.
  std::vector<TestFacet> const box = twice;
  twice.insert(twice.end(), box.begin(), box.end());
  std::vector<TestFacet> holed = box;
  holed.pop_back();
  struct ClosedCase {
    const char* why;
    std::vector<TestFacet> facets;
    const char* line; // the closed line after its label
    const char* volume;
    const char* open;
    const char* overShared;
  };
  // A box of 12 triangles has 12 * 3 / 2 = 18 edges. Doubled, each is used four times, and the
  // volume counts both boxes: 2 * 8 = 16. Taking one facet away leaves its three edges with a
  // single user each.
  const ClosedCase cases[] = {
      {"the box twice over: every edge used four times, twice each way", twice,
       "yes: every edge is used as often in one direction as in the other (18 edges shared by "
       "more than two polygons)",
       "16", "0", "18"},
      {"a box without one facet", holed, "no: 3 open edges (used by one polygon)", "null", "3",
       "0"},
  };
  for (ClosedCase const& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile stl(BinaryStl(c.facets));
    ProcessResult text = RunTool({"info", stl.Path()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\nclosed      " + std::string(c.line) + "\n"), std::string::npos)
        << text.out;
    // The two forms must agree: the text has a volume line exactly when the expected JSON volume
    // is not null.
    EXPECT_EQ(text.out.find("\nvolume      ") != std::string::npos,
              std::string(c.volume) != "null");
    std::string const json = InfoJson(stl.Path());
    EXPECT_EQ(Field(json, "volume"), c.volume);
    EXPECT_EQ(Field(json, "openEdges"), c.open);
    EXPECT_EQ(Field(json, "overSharedEdges"), c.overShared);
  }
}

TEST_F(InfoTest, TheUnitIsShownByName) {
  ProcessResult text = RunTool({"info", ORVEX_EXAMPLES_DIR "/cube.stl", "--unit", "13"});
  EXPECT_NE(text.out.find("\nunit        metre (code 13)\n"), std::string::npos) << text.out;
  // Without --unit the report gives code 14, millimetre. The value is an object with a comma in
  // it, so it is matched as a whole.
  EXPECT_NE(InfoJson(ORVEX_EXAMPLES_DIR "/cube.stl")
                .find("\"unit\": {\"code\": 14, \"name\": "
                      "\"millimetre\"}"),
            std::string::npos);
}

// Several files and folders: a block or a JSON line each in the order
// given (a folder's STL files in name order), a summary line, the worst
// status, and the same bytes whatever the number of jobs.
TEST_F(InfoTest, SeveralFilesAndFoldersGiveOneReportEachInOrder) {
  OrvexTest::TempDir folder;
  boost::filesystem::create_directories(folder.Path() + "/b/deeper");
  std::string const box = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  // The names cover an upper-case extension, a nested folder and a text file that holds valid STL
  // bytes but must be passed over for its name. Each temporary stream closes at the end of its
  // statement, so the data is on disk before the tool starts.
  for (const char* name : {"/b/deeper/z.stl", "/b/A.STL", "/a.stl", "/b/notes.txt"})
    std::ofstream(folder.Path() + name, std::ios::binary) << box;
  std::ofstream(folder.Path() + "/b/bad.stl") << "not an STL file";
  std::string const cube = ORVEX_EXAMPLES_DIR "/cube.stl";

  // One named file plus the four .stl files found in the folder make the 5 of the summary. The
  // unreadable one sets the exit status to 1 without stopping the rest.
  ProcessResult const one = RunTool({"info", cube, folder.Path(), "--json"});
  EXPECT_EQ(one.exitCode, 1);
  std::vector<std::string> files;
  std::istringstream lines(one.out);
  // The summary line has a "files" key but no "file" key, and the closing quote in the lookup
  // keeps the two apart, so it adds "<absent>" at the end of the list.
  for (std::string line; std::getline(lines, line);)
    files.push_back(Field(line, "file"));
  std::string const f = "\"" + folder.Path();
  EXPECT_EQ(files,
            (std::vector<std::string>{"\"" + cube + "\"", f + "/a.stl\"", f + "/b/A.STL\"",
                                      f + "/b/bad.stl\"", f + "/b/deeper/z.stl\"", "<absent>"}));
  EXPECT_NE(one.out.find("{\"summary\": {\"files\": 5, \"byExitStatus\": {\"0\": 4, \"1\": 1}, "
                         "\"exitStatus\": 1}}\n"),
            std::string::npos)
      << one.out;
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test; the newline count below then shows that nothing else was written.
  EXPECT_EQ(one.err.rfind("orvex-stl: " + folder.Path() + "/b/bad.stl: not an STL file: ", 0), 0u)
      << one.err;
  EXPECT_EQ(std::count(one.err.begin(), one.err.end(), '\n'), 1) << one.err;

  ProcessResult const text = RunTool({"info", folder.Path()});
  EXPECT_NE(text.out.find("\n\nfile        " + folder.Path() + "/b/A.STL\n"), std::string::npos);
  EXPECT_EQ(text.out.find("\nload "), std::string::npos) << "a cost that varies from run to run";
  // The search starts before the final newline, so it finds the one that ends the previous line,
  // and the text after it is the last line.
  EXPECT_EQ(text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1),
            "4 files: 3 read, 1 not read as STL; exit status 1\n");

  std::string const corpus = ORVEX_CORPUS_DIR;
  // Without the corpus the cube stands in and is listed twice, so the comparison still runs over
  // several inputs.
  std::vector<std::string> const folders = {folder.Path(), cube,
                                            boost::filesystem::exists(corpus) ? corpus : cube};
  for (const char* layout : {"--json", "--quiet"}) {
    std::vector<std::string> args = {"info", layout};
    args.insert(args.end(), folders.begin(), folders.end());
    ProcessResult const serial = RunTool(args);
    // The parallel run repeats the serial one with only the job count added. Whole outputs are
    // compared, so a changed order or a figure that varies between runs would fail.
    args.push_back("--jobs=4");
    ProcessResult const parallel = RunTool(args);
    EXPECT_EQ(parallel.exitCode, serial.exitCode);
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(parallel.err, serial.err);
  }
}

TEST_F(InfoTest, CheckTakesSeveralFilesAndNamesEach) {
  OrvexTest::TempDir folder;
  std::ofstream(folder.Path() + "/box.stl", std::ios::binary)
      << BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  std::string const cube = ORVEX_EXAMPLES_DIR "/cube.stl";
  // The folder comes first here, so its box must be reported before the cube even with two jobs.
  ProcessResult const result = RunTool({"check", folder.Path(), cube, "-j", "2"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind(folder.Path() + "/box.stl:\n12 facets in the file, 12 read\n", 0), 0u)
      << result.out;
  EXPECT_NE(result.out.find("\n\n" + cube + ":\n12 facets"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n2 files: 2 with nothing found; exit status 0\n"), std::string::npos)
      << result.out;
}

} // namespace
} // namespace OrvexToolTest
