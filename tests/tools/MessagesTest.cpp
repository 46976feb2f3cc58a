// What the tool says when something goes wrong: the file and the system's
// reason, and names that cannot reach the terminal raw.
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/TerminalProcess.h"
#include "tests/tools/ToolTest.h"

#include "tools/orvex-stl/text/TerminalText.h"

#include <fstream>

namespace OrvexToolTest {
namespace {

using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;

class MessagesTest : public ToolTest {
protected:
  std::string Write(std::string const& name, std::string const& bytes) {
    std::ofstream(Out(name), std::ios::binary) << bytes;
    return Out(name);
  }
};

TEST(TerminalTextTest, ControlBytesAndInvalidUtf8BecomeHexEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain name.stl", "plain name.stl"},
      {"\x1b]0;x\a.stl", "\\x1b]0;x\\x07.stl"},
      {"line\nend\r\t", "line\\x0aend\\x0d\\x09"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b", "c1 \\xc2\\x9b"},                               // U+009B, the one-byte CSI
      {"b\xc3\xb3x \xf0\x9f\x99\x82", "b\xc3\xb3x \xf0\x9f\x99\x82"}, // valid UTF-8 stays
      {"bad \xff \xc3", "bad \\xff \\xc3"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
  };
  for (auto const& [text, shown] : cases)
    EXPECT_EQ(OrvexTool::TerminalText(text), shown) << text;
}

// Every message that names a file escapes its control bytes, on standard
// error and in the text output; JSON keeps its own escaping.
TEST_F(MessagesTest, ANameWithControlBytesIsEscapedEverywhere) {
  std::string const box = BinaryStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  std::string const name = "\x1b]0;x\a.stl";
  std::string const shown = "\\x1b]0;x\\x07.stl";
  std::string const stl = Write(name, box);
  std::string const missing = Out("gone\x1b[2J.stl");
  const std::vector<std::string> commands[] = {
      {"info", stl},
      {"info", missing},
      {"dump", missing},
      {"check", missing},
      {"export", stl, "-o", Out("\x1b[31m.ply")},
      {"render", missing, "-o", Out("x.png")},
      {"info", dir.Path()},
  };
  for (auto const& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ProcessResult const result = RunTool(args);
    std::string const shownText = args[0] == "dump" ? result.err : result.out + result.err;
    EXPECT_EQ(shownText.find('\x1b'), std::string::npos) << shownText;
    EXPECT_EQ(shownText.find('\a'), std::string::npos) << shownText;
  }
  // The sign of life on a terminal names the file too.
  ProcessResult const terminal = RunToolOnTerminal({"info", stl}, "ORVEX_STL_PROGRESS_AFTER_MS=0");
  EXPECT_NE(terminal.err.find("reading " + shown), std::string::npos) << terminal.err;
  EXPECT_EQ(terminal.err.find("\x1b]"), std::string::npos) << terminal.err;
  EXPECT_EQ(terminal.err.find('\a'), std::string::npos) << terminal.err;
  EXPECT_NE(RunTool({"info", stl}).out.find("file        " + dir.Path() + "/" + shown + "\n"),
            std::string::npos);
  EXPECT_NE(RunTool({"info", stl, "--json"}).out.find("\\u001b]0;x\\u0007.stl"), std::string::npos);
}

// A write that fails part-way (here a file-size limit, with its signal
// ignored, as a full disk fails it) names the output and the system's reason.
TEST_F(MessagesTest, AFailedWriteNamesThePathAndTheReason) {
  std::vector<OrvexTest::TestFacet> facets;
  for (int i = 0; i < 400; ++i) {
    float const x = static_cast<float>(i);
    facets.push_back(MakeFacet({0, 0, 1}, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}));
  }
  std::string const stl = Write("strip.stl", BinaryStl(facets));
  const std::vector<std::string> commands[] = {
      {"render", stl, "-o", Out("strip.png"), "--size", "2048"},
      {"export", stl, "-o", Out("strip.ply")},
      {"export", stl, "-o", Out("strip.obj")},
  };
  for (auto const& args : commands) {
    SCOPED_TRACE(args[3]);
    ProcessResult const result = RunTool(args, "trap '' XFSZ; ulimit -f 2;");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(args[3]), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVEX_TEST_UNDER_SANITIZER 1
#endif
#endif
#else
#define ORVEX_TEST_UNDER_SANITIZER 1
#endif

// Out of memory names the file, whether the mapping or an allocation fails.
TEST_F(MessagesTest, RunningOutOfMemoryNamesTheFile) {
#ifdef ORVEX_TEST_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#else
  std::vector<OrvexTest::TestFacet> facets(400000);
  for (std::size_t i = 0; i < facets.size(); ++i)
    for (std::size_t k = 3; k < 12; ++k)
      facets[i].values[k] = static_cast<float>(i * 12 + k);
  std::string const stl = Write("large.stl", BinaryStl(facets));
  for (const char* limit : {"20000", "45000"}) {
    SCOPED_TRACE(limit);
    ProcessResult const result = RunTool({"info", stl}, std::string("ulimit -v ") + limit + ";");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("orvex-stl: " + stl + ": out of memory (", 0), 0u) << result.err;
  }
#endif
}

} // namespace
} // namespace OrvexToolTest
