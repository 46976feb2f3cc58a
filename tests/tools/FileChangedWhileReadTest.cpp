#include "tests/support/StlBytes.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace OrvexToolTest {
namespace {

class FileChangedWhileReadTest : public ToolTest {};

// About 40 MB of ASCII facets, a load of a few hundred milliseconds.
std::string const& LargeAsciiStl() {
  static std::string const text = [] {
    std::vector<OrvexTest::TestFacet> facets;
    for (int i = 0; i < 300000; ++i) {
      float const x = static_cast<float>(i % 1000) + 0.125f;
      float const y = static_cast<float>(i / 1000) + 0.25f;
      facets.push_back(
          OrvexTest::MakeFacet({0, 0, 1}, {x, y, 0.5f}, {x + 1, y, 0.5f}, {x, y + 1, 0.5f}));
    }
    return OrvexTest::AsciiStl(facets);
  }();
  return text;
}

// Another process cuts the file short while the tool reads it through a
// mapping, which would raise SIGBUS: the tool says so in one line and exits
// with 1, and writes nothing. The file is cut as soon as it shows among the
// tool's mappings; a read that still wins the race proves nothing, so the
// test skips when every row finished.
TEST_F(FileChangedWhileReadTest, AFileCutShortDuringTheReadIsReportedInOneLine) {
  struct ReadCase {
    const char* why;
    std::vector<std::string> args; // after the file
  };
  const ReadCase cases[] = {
      {"the producer's load", {"info"}},
      {"the load of an export", {"export", "-o", Out("out.ply")}},
      {"check's own scan", {"check"}},
  };
  std::string const input = Out("large.stl");
  bool anyCut = false;
  for (ReadCase const& c : cases) {
    SCOPED_TRACE(c.why);
    std::ofstream(input, std::ios::binary) << LargeAsciiStl();
    std::string command = ShellQuote(ToolPath()) + " " + c.args[0] + " " + ShellQuote(input);
    for (std::size_t i = 1; i < c.args.size(); ++i)
      command += " " + ShellQuote(c.args[i]);
    ProcessResult const result =
        RunShell(command + " >/dev/null & pid=$!\n" + "while ! grep -qF " + ShellQuote(input) +
                 " /proc/$pid/maps 2>/dev/null && kill -0 $pid 2>/dev/null; do :; done\n" +
                 "truncate -s 1000 " + ShellQuote(input) + "; wait $pid; echo $?");
    if (result.out == "0\n")
      continue;
    anyCut = true;
    EXPECT_EQ(result.out, "1\n");
    EXPECT_EQ(result.err, "orvex-stl: " + input + ": the file changed while it was read\n");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"large.stl"});
  }
  if (!anyCut)
    GTEST_SKIP() << "every read finished before the file was cut";
}

} // namespace
} // namespace OrvexToolTest
