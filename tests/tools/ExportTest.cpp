#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include <sys/stat.h>

namespace OrvexToolTest {
namespace {

using OrvexTest::AsciiStl;
using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::ReadFileBytes;
using OrvexTest::TempFile;

namespace fs = boost::filesystem;

class ExportTest : public ToolTest {};

std::size_t CountLines(std::string const& text, std::string const& prefix) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, prefix.size(), prefix) == 0)
      ++count;
    at = text.find('\n', at);
    at = at == std::string::npos ? text.size() : at + 1;
  }
  return count;
}

TEST_F(ExportTest, PlyIsBinaryLittleEndianWithFloatVerticesAndUcharCountedFaces) {
  ProcessResult result = RunTool({"export", ORVEX_EXAMPLES_DIR "/cube.stl", "-o", Out("c.ply")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string const ply = ReadFileBytes(Out("c.ply"));
  std::string const header = "ply\n"
                             "format binary_little_endian 1.0\n"
                             "comment written by orvex-stl\n"
                             "element vertex 8\n"
                             "property float x\n"
                             "property float y\n"
                             "property float z\n"
                             "element face 12\n"
                             "property list uchar int vertex_indices\n"
                             "end_header\n";
  ASSERT_EQ(ply.substr(0, header.size()), header);
  ASSERT_EQ(ply.size(), header.size() + 8 * 12 + 12 * (1 + 3 * 4));
  // The welded vertices come sorted: the first is the origin, the last (1, 1, 1).
  float last[3];
  std::memcpy(last, ply.data() + header.size() + 7 * 12, sizeof last);
  EXPECT_EQ(last[0], 1.0f);
  EXPECT_EQ(last[2], 1.0f);
  for (std::size_t f = 0; f < 12; ++f) {
    char const* record = ply.data() + header.size() + 8 * 12 + f * 13;
    EXPECT_EQ(record[0], 3);
    for (int k = 0; k < 3; ++k) {
      std::int32_t index = 0;
      std::memcpy(&index, record + 1 + 4 * k, 4);
      EXPECT_TRUE(index >= 0 && index < 8) << index;
    }
  }
}

TEST_F(ExportTest, PlyCarriesTheColourOfEachFace) {
  std::uint16_t const red = 0x001F, blue = 0x7C00;
  TempFile stl(
      BinaryStl(OrvexToolTest::BoxFacets({0, 0, 0}, {1, 1, 1}, {blue, red, red, red, red, red})));
  ASSERT_EQ(RunTool({"export", stl.Path(), "-o", Out("c.ply")}).exitCode, 0);
  std::string const ply = ReadFileBytes(Out("c.ply"));
  std::size_t const body = ply.find("end_header\n") + 11;
  ASSERT_NE(ply.find("property uchar alpha\n"), std::string::npos);
  ASSERT_EQ(ply.size(), body + 8 * 12 + 12 * (1 + 12 + 4));
  auto rgbaOf = [&](std::size_t face) { return ply.substr(body + 8 * 12 + face * 17 + 13, 4); };
  EXPECT_EQ(rgbaOf(0), std::string("\x00\x00\xff\xff", 4)); // facets 0 and 1: the -z face
  EXPECT_EQ(rgbaOf(1), std::string("\x00\x00\xff\xff", 4));
  EXPECT_EQ(rgbaOf(2), std::string("\xff\x00\x00\xff", 4));
}

TEST_F(ExportTest, ObjHasNormalsPerCornerAndAMaterialPerStyle) {
  std::uint16_t const red = 0x001F, green = 0x03E0;
  TempFile stl(BinaryStl(
      OrvexToolTest::BoxFacets({0, 0, 0}, {1, 1, 1}, {red, red, green, green, red, red})));
  ProcessResult result = RunTool({"export", stl.Path(), "-o", Out("Box.OBJ")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string const obj = ReadFileBytes(Out("Box.OBJ"));
  EXPECT_EQ(CountLines(obj, "v "), 8u);
  EXPECT_EQ(CountLines(obj, "vn "), 6u);
  EXPECT_EQ(CountLines(obj, "f "), 12u);
  EXPECT_NE(obj.find("mtllib Box.mtl\n"), std::string::npos);
  // Red, green, red again: three runs of faces, two materials.
  EXPECT_EQ(CountLines(obj, "usemtl "), 3u);
  EXPECT_NE(obj.find("\nf 1//3 3//3 7//3\n"), std::string::npos) << obj;

  std::string const mtl = ReadFileBytes(Out("Box.mtl"));
  EXPECT_NE(mtl.find("newmtl style_4278190335\nKd 1 0 0\nd 1\n"), std::string::npos) << mtl;
  EXPECT_NE(mtl.find("newmtl style_4278255360\nKd 0 1 0\nd 1\n"), std::string::npos) << mtl;
}

TEST_F(ExportTest, ObjWithoutStylesNeedsNoMaterialFile) {
  ASSERT_EQ(RunTool({"export", ORVEX_EXAMPLES_DIR "/cube.stl", "-o", Out("c.obj")}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(Out("c.obj")).find("mtllib"), std::string::npos);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"c.obj"});
}

// Every file an export writes gets the permissions a new file gets under
// the umask the tool runs with.
TEST_F(ExportTest, OutputsTakeThePermissionsTheUmaskGives) {
  std::uint16_t const red = 0x001F, green = 0x03E0;
  TempFile stl(BinaryStl(
      OrvexToolTest::BoxFacets({0, 0, 0}, {1, 1, 1}, {red, red, green, green, red, red})));
  struct UmaskCase {
    const char* umask;
    unsigned mode;
  };
  for (UmaskCase const& umaskCase : {UmaskCase{"022", 0644}, UmaskCase{"077", 0600}}) {
    SCOPED_TRACE(umaskCase.umask);
    std::string const prefix = std::string("umask ") + umaskCase.umask + ";";
    for (const char* name : {"m.ply", "m.obj"})
      ASSERT_EQ(RunTool({"export", stl.Path(), "-o", Out(name)}, prefix).exitCode, 0);
    std::vector<std::string> const written = FolderEntries(dir.Path());
    ASSERT_EQ(written, (std::vector<std::string>{"m.mtl", "m.obj", "m.ply"}));
    for (std::string const& name : written) {
      struct stat status {};
      ASSERT_EQ(stat(Out(name).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, umaskCase.mode) << name;
      fs::remove(Out(name));
    }
  }
}

// Every refused export fails with status 1, says why, leaves an existing
// output file as it was, and leaves no temporary file behind.
TEST_F(ExportTest, RefusedExportsChangeNothing) {
  TempFile notStl("PK\x03\x04 an archive, not a mesh");
  std::string const input = Out("in.stl");
  std::ofstream(input, std::ios::binary) << AsciiStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  fs::create_directory(Out("folder.ply"));
  fs::create_directory(Out("sub"));
  std::ofstream(Out("kept.ply")) << "kept";
  const Refusal cases[] = {
      {"unknown extension", input, Out("kept.stl"), ".ply, .obj, .glb, .gltf or .html"},
      {"output is the input", input, input, "over itself"},
      {"output is the input, spelled differently", input, dir.Path() + "/./sub/../in.stl",
       "over itself"},
      {"input is not STL", notStl.Path(), Out("kept.ply"), "not an STL file"},
      {"input missing", Out("absent.stl"), Out("kept.ply"), "No such file or directory"},
      {"output folder missing", input, Out("no/such/x.ply"), "cannot write"},
      {"output is a folder", input, Out("folder.ply"), "cannot write"},
  };
  for (Refusal const& refusal : cases) {
    SCOPED_TRACE(refusal.why);
    ProcessResult result = RunTool({"export", refusal.input, "-o", refusal.output});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(refusal.named), std::string::npos) << result.err;
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"folder.ply", "in.stl", "kept.ply", "sub"}));
    EXPECT_EQ(ReadFileBytes(Out("kept.ply")), "kept");
    EXPECT_TRUE(fs::is_empty(Out("folder.ply")));
    EXPECT_TRUE(fs::is_empty(Out("sub")));
  }
}

// What export says it wrote, colour included, and with --color the colour
// hints info gives: words of 0 read as opaque black, words of 0x2020 as a
// dark blue.
TEST_F(ExportTest, SaysWhatColourItWroteAndHintsAtWordsThatAreNoColour) {
  struct HintCase {
    const char* why;
    std::uint16_t word;
    std::vector<std::string> extra;
    const char* summary;
    const char* hint; // null: no hint line
  };
  const HintCase cases[] = {
      {"all words 0",
       0,
       {"--color"},
       "12 polygons, one colour 0,0,0,255\n",
       "hint: every attribute word is 0, which colour schema 0 reads as opaque black"},
      {"all words two spaces",
       0x2020,
       {"--color"},
       "12 polygons, one colour 0,8,65,255\n",
       "hint: every attribute word is 0x2020 (two ASCII spaces), padding rather than colour"},
      {"read without colour", 0, {"--no-color"}, "12 polygons, no colour\n", nullptr},
  };
  for (HintCase const& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile stl(BinaryStl(
        BoxFacets({0, 0, 0}, {1, 1, 1}, {c.word, c.word, c.word, c.word, c.word, c.word})));
    std::vector<std::string> args = {"export", stl.Path(), "-o", Out("box.ply")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ProcessResult result = RunTool(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(c.summary), std::string::npos) << result.out;
    if (c.hint != nullptr)
      EXPECT_NE(result.out.find(c.hint), std::string::npos) << result.out;
    else
      EXPECT_EQ(result.out.find("hint"), std::string::npos) << result.out;
  }
}

// A readable STL file without facets exports as an empty mesh, and says so.
TEST_F(ExportTest, AnSTLFileWithoutFacetsWritesAnEmptyMesh) {
  TempFile empty("solid none\nendsolid none\n");
  ProcessResult result = RunTool({"export", empty.Path(), "-o", Out("empty.ply")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("an STL file with no facet"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("0 vertices, 0 polygons, no colour"), std::string::npos) << result.out;
  std::string const ply = ReadFileBytes(Out("empty.ply"));
  EXPECT_NE(ply.find("element vertex 0\n"), std::string::npos) << ply;
  EXPECT_NE(ply.find("element face 0\n"), std::string::npos) << ply;
}

// glTF has no room for a non-finite corner: such polygons are left out, and
// the line that names the output counts them; the unit goes into the node.
TEST_F(ExportTest, GltfCountsThePolygonsItLeavesOutAndScalesByTheUnit) {
  float const inf = std::numeric_limits<float>::infinity();
  TempFile stl(BinaryStl({MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                          MakeFacet({0, 0, 1}, {inf, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  struct UnitCase {
    const char* unit;
    std::vector<double> scale; // empty: none, the unit is glTF's metre
  };
  for (UnitCase const& c : {UnitCase{"14", {0.001, 0.001, 0.001}}, UnitCase{"13", {}},
                            UnitCase{"1", {0.0254, 0.0254, 0.0254}}}) {
    SCOPED_TRACE(c.unit);
    ProcessResult result =
        RunTool({"export", stl.Path(), "-o", Out("m.gltf"), "--unit", c.unit, "--no-color"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("wrote " + Out("m.gltf") +
                              ": 3 vertices, 1 polygon, no colour; 1 polygon with non-finite "
                              "corners left out\n"),
              std::string::npos)
        << result.out;
    tinygltf::Model model;
    std::string error, warning;
    ASSERT_TRUE(tinygltf::TinyGLTF().LoadASCIIFromFile(&model, &error, &warning, Out("m.gltf")))
        << error;
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].scale, c.scale);
    EXPECT_EQ(model.accessors[0].count, 3u);
  }
}

// A file-size limit kills the writer part-way (SIGXFSZ): the output name
// must not appear and the temporary file must be gone.
TEST_F(ExportTest, InterruptedExportLeavesNothing) {
  std::vector<OrvexTest::TestFacet> facets;
  for (int i = 0; i < 400; ++i) {
    float const x = static_cast<float>(i);
    facets.push_back(MakeFacet({0, 0, 1}, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}));
  }
  TempFile stl(BinaryStl(facets));
  for (const char* name : {"big.ply", "big.obj", "big.glb", "big.gltf", "big.html"}) {
    SCOPED_TRACE(name);
    ProcessResult result = RunTool({"export", stl.Path(), "-o", Out(name)}, "ulimit -f 4;");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty()) << FolderEntries(dir.Path()).front();
  }
  // Without the limit the same export succeeds, so the limit was what stopped it.
  EXPECT_EQ(RunTool({"export", stl.Path(), "-o", Out("big.ply")}).exitCode, 0);
}

// A signal while the output is being written: the output name never
// appears and nothing is left in the folder. SIGTERM's handler removes a
// named temporary file; SIGKILL runs no handler, and the anonymous temporary
// file leaves nothing because it never had a name. The signal is sent as
// soon as the tool holds a file in the folder open (/proc/PID/fd shows the
// temporary file, named or not); an export that still wins the race and
// finishes proves nothing, so the test skips when every row finished.
TEST_F(ExportTest, ExportEndedBySignalLeavesNothing) {
  std::vector<OrvexTest::TestFacet> facets;
  for (int i = 0; i < 300000; ++i) {
    float const x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000);
    facets.push_back(MakeFacet({0, 0, 1}, {x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}));
  }
  TempFile stl(BinaryStl(facets));
  struct SignalCase {
    const char* why;
    const char* environment;
    const char* signal;
    const char* status; // 128 + the signal: the handler re-raised it
  };
  const SignalCase cases[] = {
      {"SIGTERM, named temporary file", "ORVEX_STL_NAMED_TEMPORARY=1", "TERM", "143\n"},
      {"SIGTERM, anonymous temporary file", "", "TERM", "143\n"},
      {"SIGKILL, anonymous temporary file", "", "KILL", "137\n"},
  };
  bool anyEnded = false;
  for (SignalCase const& c : cases) {
    SCOPED_TRACE(c.why);
    ProcessResult result =
        RunShell(std::string(c.environment) + " " + ShellQuote(ToolPath()) + " export " +
                 ShellQuote(stl.Path()) + " -o " + ShellQuote(Out("big.obj")) +
                 " >/dev/null & pid=$!\n" + "while ! ls -l /proc/$pid/fd 2>/dev/null | grep -qF " +
                 ShellQuote(dir.Path() + "/") + " && kill -0 $pid 2>/dev/null; do :; done\n" +
                 "kill -" + c.signal + " $pid 2>/dev/null; wait $pid; echo $?");
    if (result.out == "0\n") {
      fs::remove(Out("big.obj"));
      continue;
    }
    anyEnded = true;
    EXPECT_EQ(result.out, c.status);
    EXPECT_TRUE(FolderEntries(dir.Path()).empty()) << FolderEntries(dir.Path()).front();
  }
  if (!anyEnded)
    GTEST_SKIP() << "every export finished before the signal arrived";
}

} // namespace
} // namespace OrvexToolTest
