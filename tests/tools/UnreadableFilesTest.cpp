#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace OrvexToolTest {
namespace {

using OrvexTest::AsciiStl;
using OrvexTest::BinaryStl;
using OrvexTest::TempDir;

class UnreadableFilesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
  TempDir dir;
  std::string Write(std::string const& name, std::string const& bytes) const {
    std::string const path = dir.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// The box with its last facet in upper-case keywords, as some exporters end
// a file: the facet is dropped, the rest read.
std::string BoxEndingInUpperCase() {
  std::string text = AsciiStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  std::size_t const last = text.rfind("facet normal");
  for (std::size_t i = last; i < text.size(); ++i)
    if (text[i] >= 'a' && text[i] <= 'z')
      text[i] = static_cast<char>(text[i] - 32);
  return text;
}

struct Unreadable {
  const char* why;
  std::string path;
  int status;         // of dump and info; export fails whenever nothing can be written
  const char* reason; // the one line on standard error, after "orvex-stl: PATH: "; null: none
  bool hasMesh;
};

// Each way a file can fail to give a mesh: the status, the one-line reason
// on standard error, and the tree dump still prints on standard output.
TEST_F(UnreadableFilesTest, EachCauseGetsItsStatusAndOneLineReason) {
  std::string const fifo = dir.Path() + "/pipe.stl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string const box = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  const Unreadable cases[] = {
      {"missing file", dir.Path() + "/absent.stl", 1, "No such file or directory", false},
      {"directory", dir.Path(), 1, "Is a directory", false},
      {"FIFO", fifo, 1, "not a regular file (a FIFO)", false},
      {"empty file", Write("empty.stl", ""), 1, "the file is empty (0 bytes)", false},
      {"not STL", Write("archive.stl", std::string(1000, 'x')), 1,
       "not an STL file: size 1000 is not 84 + 50·n and it does not begin with 'solid'", false},
      {"binary with one stray byte", Write("stray.stl", box + "\n"), 1,
       "not an STL file: size 685 is not 84 + 50·n and it does not begin with 'solid'", false},
      {"ASCII with upper-case keywords mid-file", Write("upper.stl", BoxEndingInUpperCase()), 0,
       nullptr, true},
      {"STL file without facets", Write("none.stl", "solid none\nendsolid none\n"), 0,
       "an STL file with no facet (an ASCII solid with no facet)", false},
  };
  for (Unreadable const& c : cases) {
    SCOPED_TRACE(c.why);
    std::string const expectedErr =
        c.reason != nullptr ? "orvex-stl: " + c.path + ": " + c.reason + "\n" : "";

    ProcessResult dump = RunTool({"dump", c.path});
    EXPECT_EQ(dump.exitCode, c.status);
    EXPECT_EQ(dump.err, expectedErr);
    EXPECT_NE(dump.out.find("\"root\": "), std::string::npos) << dump.out;
    EXPECT_EQ(JsonField(dump.out, "mesh") == std::string("null"), !c.hasMesh);

    // info reads the STL files under a folder (InfoTest covers that).
    if (c.path != dir.Path()) {
      ProcessResult info = RunTool({"info", c.path, "--json"});
      EXPECT_EQ(info.exitCode, c.status);
      EXPECT_EQ(info.err, expectedErr);
      EXPECT_EQ(JsonField(info.out, "reason"),
                c.reason != nullptr ? "\"" + std::string(c.reason) + "\"" : "null");
    }

    ProcessResult exported = RunTool({"export", c.path, "-o", dir.Path() + "/out.ply"});
    if (c.status == 1) {
      EXPECT_EQ(exported.exitCode, 1);
      EXPECT_EQ(exported.err, "orvex-stl: " + c.path + ": " + c.reason + "; nothing was written\n");
    } else {
      EXPECT_EQ(exported.exitCode, 0) << exported.err;
    }
  }
}

} // namespace
} // namespace OrvexToolTest
