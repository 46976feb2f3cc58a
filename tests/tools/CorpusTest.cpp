#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace OrvexToolTest {
namespace {

namespace fs = boost::filesystem;

// One row of the corpus manifest: a real STL file, its kind and the number
// of facets it holds.
struct CorpusFile {
  std::string path;
  std::string format;
  std::uint64_t facets = 0;
};

std::vector<CorpusFile> ReadManifest() {
  std::vector<CorpusFile> files;
  std::ifstream manifest(ORVEX_CORPUS_DIR "/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line); // column names
  while (std::getline(manifest, line)) {
    std::vector<std::string> columns;
    std::stringstream row(line);
    for (std::string column; std::getline(row, column, '\t');)
      columns.push_back(column);
    if (columns.size() < 9)
      continue;
    files.push_back({columns[0], columns[7], std::stoull(columns[8])});
  }
  return files;
}

// Files where the reader's rules give another count than the manifest's.
std::map<std::string, std::uint64_t> const& PinnedPolygons() {
  static std::map<std::string, std::uint64_t> const pinned = {
      // A fourth vertex line stands where "endloop" must: that facet is dropped.
      {"gmio/solid_4vertex.stla", 0},
      {"openscad/toomanyvertices.stl", 12},
      // A vertex or normal line with too few values drops its (only) facet.
      {"gmio/solid_lack_z.stla", 0},
      {"microstl/incomplete_normal_ascii.stl", 0},
      {"microstl/incomplete_vertex_ascii.stl", 0},
      // Blank lines between "outer loop" and the first vertex drop the facet.
      {"microstl/crazy_whitespace_ascii.stl", 0},
      // The first facet has no "facet" line, so it is never begun.
      {"stl_reader/missing_begin_face.stl", 1},
  };
  return pinned;
}

// The polygons the producer makes of a file: one per facet the reader reads.
// A binary file whose size is not 84 plus whole records is recognised as
// neither format, so it yields no mesh.
std::uint64_t ExpectedPolygons(CorpusFile const& file) {
  auto pinned = PinnedPolygons().find(file.path);
  if (pinned != PinnedPolygons().end())
    return pinned->second;
  if (file.format.find("binary-bad-size") != std::string::npos)
    return 0;
  return file.facets;
}

// A number that `assimp info` prints after label (e.g. "Faces:").
std::uint64_t AssimpCount(std::string const& report, std::string const& label) {
  std::size_t at = report.find("\n" + label);
  if (at == std::string::npos)
    return UINT64_MAX;
  return std::stoull(report.substr(at + 1 + label.size()));
}

void PrintTo(CorpusFile const& file, std::ostream* out) { *out << file.path; }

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
  std::uint64_t const expected = ExpectedPolygons(GetParam());

  ProcessResult dump = RunTool({"dump", Input()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(JsonField(dump.out, "mesh") == std::string("null"), expected == 0)
      << dump.out.substr(0, 600);

  ProcessResult info = RunTool({"info", Input(), "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  ASSERT_EQ(JsonField(info.out, "polygons"), std::to_string(expected));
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
  std::vector<CorpusFile> files = ReadManifest();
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
