#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace OrvexToolTest {
namespace {

namespace fs = boost::filesystem;
using OrvexTest::ReadFileBytes;

class ExamplesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
};

// The binary examples are made by tools/make-examples, built into the same bin/.
TEST_F(ExamplesTest, CommittedBinaryExamplesAreWhatTheGeneratorMakes) {
  fs::path const generator = fs::path(ToolPath()).parent_path() / "make-examples";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  OrvexTest::TempDir dir;
  ProcessResult made = RunShell(ShellQuote(generator.string()) + " " + ShellQuote(dir.Path()));
  ASSERT_EQ(made.exitCode, 0) << made.err;
  for (const char* name : {"colored-box.stl", "solid-header.stl"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFileBytes(dir.Path() + "/" + name),
              ReadFileBytes(std::string(ORVEX_EXAMPLES_DIR) + "/" + name));
  }
}

struct ExampleCase {
  const char* file;
  const char* polygons;
  const char* mode;
  const char* volume;
  bool note; // left without colour, with a note
};

TEST_F(ExamplesTest, EachExampleShowsWhatItIsThereFor) {
  const ExampleCase cases[] = {
      {"cube.stl", "12", "\"none\"", "1", false},
      {"colored-box.stl", "12", "\"per-facet\"", "1000", false},
      // Read as binary although its header begins with "solid"; words of 0.
      {"solid-header.stl", "4", "\"none\"", nullptr, true},
  };
  for (ExampleCase const& example : cases) {
    SCOPED_TRACE(example.file);
    ProcessResult info =
        RunTool({"info", std::string(ORVEX_EXAMPLES_DIR) + "/" + example.file, "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(JsonField(info.out, "polygons"), example.polygons);
    EXPECT_EQ(JsonField(info.out, "mode"), example.mode);
    EXPECT_EQ(JsonField(info.out, "closed"), "true");
    if (example.volume != nullptr) {
      EXPECT_EQ(JsonField(info.out, "volume"), example.volume);
    }
    EXPECT_EQ(JsonField(info.out, "note") != std::string("null"), example.note);
  }
}

// The README shows the embedding example; the install test builds that file,
// so the README must show it unchanged.
TEST_F(ExamplesTest, ReadmeShowsTheEmbeddingExampleVerbatim) {
  std::string const readme = ReadFileBytes(std::string(ORVEX_EXAMPLES_DIR) + "/../README.md");
  std::string const source = ReadFileBytes(std::string(ORVEX_EXAMPLES_DIR) + "/embed/main.cpp");
  EXPECT_NE(readme.find("```cpp\n" + source + "```\n"), std::string::npos)
      << "README.md must quote examples/embed/main.cpp whole";
}

} // namespace
} // namespace OrvexToolTest
