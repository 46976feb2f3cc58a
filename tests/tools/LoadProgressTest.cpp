#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/TerminalProcess.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace OrvexToolTest {
namespace {

using OrvexTest::TempDir;
using OrvexTest::TempFile;

// The sign of life is drawn at once, however short the load, so the test
// need not wait and does not depend on how the threads are scheduled.
constexpr const char* kShowAtOnce = "ORVEX_STL_PROGRESS_AFTER_MS=0";

class LoadProgressTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }

  // Distinct corners on a strip: enough work for the load to take a while.
  static void SetUpTestSuite() {
    std::vector<OrvexTest::TestFacet> facets;
    for (int i = 0; i < 200000; ++i) {
      float const x = static_cast<float>(i);
      facets.push_back(OrvexTest::MakeFacet({0, 0, 1}, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}));
    }
    slowFile_ = new TempFile(OrvexTest::BinaryStl(facets));
  }
  static void TearDownTestSuite() {
    delete slowFile_;
    slowFile_ = nullptr;
  }

  static TempFile* slowFile_;
};

TempFile* LoadProgressTest::slowFile_ = nullptr;

TEST_F(LoadProgressTest, ATerminalSeesTheLoadAndThenACleanLine) {
  TempDir folder;
  std::vector<std::vector<std::string>> const commands = {
      {"info", slowFile_->Path()},
      {"export", slowFile_->Path(), "-o", folder.Path() + "/out.ply"},
  };
  // "orvex-stl: reading NAME (SIZE), N s", redrawn from the line's start and
  // erased to its end; the last thing on the terminal erases it.
  std::regex const line("^(\\rorvex-stl: reading [^ /]+\\.stl \\(9\\.54 MiB\\), [0-9]+ s\\x1b\\[K)+"
                        "\\r\\x1b\\[K$");
  for (auto const& args : commands) {
    SCOPED_TRACE(args[0]);
    ProcessResult result = RunToolOnTerminal(args, kShowAtOnce);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::regex_match(result.err, line)) << result.err;
    EXPECT_FALSE(result.out.empty());
  }
}

TEST_F(LoadProgressTest, NothingExtraWithoutATerminalWithQuietOrAfterAQuickLoad) {
  ProcessResult piped = RunTool({"info", slowFile_->Path()}, kShowAtOnce);
  EXPECT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err, "");

  ProcessResult quiet = RunToolOnTerminal({"info", slowFile_->Path(), "--quiet"}, kShowAtOnce);
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");

  // The default delay of a second: a small file is read long before it.
  ProcessResult quick = RunToolOnTerminal({"info", ORVEX_EXAMPLES_DIR "/cube.stl"});
  EXPECT_EQ(quick.exitCode, 0);
  EXPECT_EQ(quick.err, "");
}

} // namespace
} // namespace OrvexToolTest
