#include "tests/support/CorpusManifest.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <set>

namespace OrvexToolTest {
namespace {

namespace fs = boost::filesystem;

using OrvexTest::CorpusFile;

// A number that `assimp info` prints after label (e.g. "Faces:").
std::uint64_t AssimpCount(std::string const& report, std::string const& label) {
  std::size_t at = report.find("\n" + label);
  if (at == std::string::npos)
    return UINT64_MAX;
  return std::stoull(report.substr(at + 1 + label.size()));
}

// The corpus files that are well-formed STL without a facet.
const std::set<std::string> kStlWithoutFacets = {
    "gmio/solid_anonymous_empty.stla", "openscad/empty2.stl", "trimesh/empty.stl",
    "trimesh/stl_empty_ascii.stl", "trimesh/stl_empty_bin.stl"};

class CorpusTest : public ::testing::TestWithParam<CorpusFile> {
protected:
  void SetUp() override {
    ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set";
    if (GetParam().path.empty())
      GTEST_SKIP() << "no corpus at " ORVEX_CORPUS_DIR;
  }
  std::string Input() const { return std::string(ORVEX_CORPUS_DIR) + "/" + GetParam().path; }
};

TEST_P(CorpusTest, DumpInfoAndExportAgreeWithTheManifestAndAnIndependentReader) {
  std::uint64_t const expected = OrvexTest::ExpectedFacetCount(GetParam());

  // Without facets, only a well-formed STL file that holds none is a success.
  int const status = expected > 0 || kStlWithoutFacets.count(GetParam().path) > 0 ? 0 : 1;
  ProcessResult dump = RunTool({"dump", Input()});
  ASSERT_EQ(dump.exitCode, status) << dump.err;
  EXPECT_EQ(JsonField(dump.out, "mesh") == std::string("null"), expected == 0)
      << dump.out.substr(0, 600);
  EXPECT_EQ(dump.err.empty(), expected > 0) << dump.err;

  ProcessResult info = RunTool({"info", Input(), "--json"});
  ASSERT_EQ(info.exitCode, status) << info.err;
  ASSERT_EQ(JsonField(info.out, "polygons"), std::to_string(expected));

  // check records the reader's own read: it reads what the reader reads, and
  // a file the reader cannot open (an empty one) fails with dump's reason.
  ProcessResult check = RunTool({"check", Input()});
  if (dump.err.find(": the file is empty (0 bytes)\n") != std::string::npos) {
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, dump.err);
    EXPECT_EQ(check.out, "");
    return;
  }
  EXPECT_EQ(check.err, "");
  EXPECT_NE(check.out.find(", " + std::to_string(expected) + " read"), std::string::npos)
      << check.out.substr(0, 200);
  if (expected == 0)
    return;
  std::string const vertices = JsonField(info.out, "vertices").value_or("");

  OrvexTest::TempDir dir;
  for (const char* name : {"mesh.ply", "mesh.obj"}) {
    SCOPED_TRACE(name);
    std::string const output = dir.Path() + "/" + name;
    ProcessResult exported = RunTool({"export", Input(), "-o", output});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // A raw import: no post-processing joins or splits what the file holds.
    ProcessResult readBack = RunShell("assimp info " + ShellQuote(output) + " -r");
    ASSERT_EQ(readBack.exitCode, 0) << readBack.out << readBack.err;
    EXPECT_EQ(AssimpCount(readBack.out, "Faces:"), expected);
    // An OBJ importer may split corners by normal index; PLY keeps the vertices.
    if (std::string(name) == "mesh.ply") {
      EXPECT_EQ(std::to_string(AssimpCount(readBack.out, "Vertices:")), vertices);
    }
  }
}

std::vector<CorpusFile> CorpusOrPlaceholder() {
  std::vector<CorpusFile> files = OrvexTest::ReadCorpusManifest(ORVEX_CORPUS_DIR);
  if (files.empty())
    files.push_back(CorpusFile{}); // one skipped test says the corpus is absent
  return files;
}

std::string TestNameOf(::testing::TestParamInfo<CorpusFile> const& info) {
  std::string name = std::to_string(info.index) + "_";
  for (unsigned char c : info.param.path)
    name += std::isalnum(c) ? static_cast<char>(c) : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTest, ::testing::ValuesIn(CorpusOrPlaceholder()),
                         TestNameOf);

} // namespace
} // namespace OrvexToolTest
