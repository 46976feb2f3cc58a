/*
 * Checks how the tool reads its command line by running it with argument lists and looking at
 * status, standard output and standard error. Wrong command lines must end with status 2 and one
 * line of error text, while a well-formed one whose file cannot be opened ends with status 1.
 * Further tests cover the help and version output and the different spellings and places of
 * options, which must lead to the same exported bytes.
 */
#include "tests/support/TempFile.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace OrvexToolTest {
namespace {

// One argument list the tool must refuse; args leaves out the program's own name.
struct BadCommandLine {
  const char* why;
  std::vector<std::string> args;
  const char* named; // what the one-line message must mention
};

// The assertion in SetUp keeps the test body from running when the tool's path is unknown.
class CommandLineTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
};

TEST_F(CommandLineTest, WrongCommandLinesGetOneLineNamingTheProblemAndStatus2) {
  // The files named here are not created. The command line has to be refused before a file is
  // opened, or the status would be that of a missing file, 1, and not 2. The range rows sit right
  // at the limits: 15 and 8193 for 16 to 8192, 0 and 65 for 1 to 64, and 4294967296 = 2^32 as the
  // first value that does not fit in 32 bits.
  const BadCommandLine cases[] = {
      {"nothing at all", {}, "no command"},
      {"unknown command", {"print", "a.stl"}, "'print'"},
      {"no file", {"dump"}, "needs an STL file"},
      {"two files", {"dump", "a.stl", "b.stl"}, "'b.stl'"},
      {"unknown option", {"dump", "a.stl", "--colour"}, "'--colour'"},
      {"--json belongs to info", {"dump", "a.stl", "--json"}, "'--json'"},
      {"-o belongs to export", {"info", "a.stl", "-o", "x.ply"}, "'-o'"},
      {"value missing at the end", {"dump", "a.stl", "--schema"}, "--schema needs a value"},
      {"value not a number", {"dump", "a.stl", "--unit", "mm"}, "'mm'"},
      {"value with trailing text", {"dump", "a.stl", "--unit", "14x"}, "'14x'"},
      {"value out of 32 bits", {"dump", "a.stl", "--schema", "4294967296"}, "'4294967296'"},
      {"export without output", {"export", "a.stl"}, "-o"},
      {"render without output", {"render", "a.stl"}, "-o OUT.png"},
      {"--size belongs to render", {"export", "a.stl", "-o", "x.ply", "--size", "64"}, "'--size'"},
      {"image side too small", {"render", "a.stl", "-o", "x.png", "--size=15"}, "16 to 8192"},
      {"image side too large", {"render", "a.stl", "-o", "x.png", "--size", "8193"}, "8193"},
      {"image side not a number",
       {"render", "a.stl", "-o", "x.png", "--size", "abc"},
       "--size takes a whole number of pixels from 16 to 8192, not 'abc'"},
      {"image side in float notation",
       {"render", "a.stl", "-o", "x.png", "--size", "1e3"},
       "from 16 to 8192, not '1e3'"},
      {"unknown unit code",
       {"info", "a.stl", "--unit", "99"},
       "--unit takes one of the unit codes 0, 1, 2, 3, 4, 10, 12, 13, 14, 15"},
      {"negative unit code", {"dump", "a.stl", "--unit=-1"}, "not '-1'"},
      {"no jobs", {"info", "a.stl", "--jobs", "0"}, "--jobs takes a whole number from 1 to 64"},
      {"--jobs belongs to info, check and survey", {"dump", "a.stl", "-j", "2"}, "'-j'"},
      {"survey without a file", {"survey", "--csv"}, "survey needs an STL file"},
      {"survey with too many jobs", {"survey", "a.stl", "-j", "65"}, "from 1 to 64, not '65'"},
      {"--csv belongs to survey", {"info", "a.stl", "--csv"}, "'--csv'"},
      {"-o belongs to export", {"survey", "a.stl", "-o", "x.csv"}, "'-o'"},
      {"both table forms",
       {"survey", "a.stl", "--csv", "--json"},
       "--json and --csv contradict each other"},
      {"repeated --size",
       {"render", "a.stl", "-o", "x.png", "--size", "64", "--size=32"},
       "--size is given twice; give it once"},
      {"repeated --view",
       {"render", "a.stl", "-o", "x.png", "--view", "top", "--view", "iso"},
       "--view is given twice"},
      {"repeated output",
       {"export", "a.stl", "-o", "x.ply", "--output", "y.ply"},
       "--output is given twice"},
      {"repeated flag", {"info", "a.stl", "--json", "--json"}, "--json is given twice"},
      {"both colour settings",
       {"info", "a.stl", "--color", "--no-color"},
       "--color and --no-color contradict each other"},
      {"unknown view", {"render", "a.stl", "-o", "x.png", "--view", "side"}, "'side'"},
      {"a flag given a value", {"dump", "a.stl", "--no-color=1"}, "--no-color takes no value"},
      {"help of an unknown command", {"help", "print"}, "'print'"},
      {"an option before the command that it does not take",
       {"--json", "dump", "a.stl"},
       "'--json'"},
  };
  for (BadCommandLine const& bad : cases) {
    SCOPED_TRACE(bad.why);
    ProcessResult result = RunTool(bad.args);
    EXPECT_EQ(result.exitCode, 2);
    // Scripts may read standard output as data, so the complaint must go to standard error alone.
    EXPECT_TRUE(result.out.empty());
    // One line break means the message is a single line that is properly ended; a usage text after
    // it would fail.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(bad.named), std::string::npos) << result.err;
  }
}

TEST_F(CommandLineTest, HelpListsEveryCommandOptionAndUnitName) {
  // The option and the command form of help must both succeed and both list the words below.
  for (auto const& args : {std::vector<std::string>{"--help"}, {"help"}}) {
    ProcessResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0);
    // The unit entries include the two spaces between code and name, so they depend on the column
    // layout of the help text as well as its words.
    for (const char* word :
         {"dump", "info", "export", "render", "survey", "--csv", "--color", "--no-color",
          "--schema", "--unit", "--json", "--jobs", "-o", "--output", "--size", "--view",
          "--version", "14  millimetre", "13  metre"})
      EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CommandLineTest, HelpOfOneCommandShowsItsOwnOptionsOnly) {
  // Three ways to ask for the same help. In the last one a file is named as well, and help still
  // wins: a.stl does not exist, yet the status is 0.
  for (auto const& args : {std::vector<std::string>{"help", "export"},
                           {"export", "--help"},
                           {"-h", "export", "a.stl"}}) {
    ProcessResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // rfind with position 0 can match only at the very start, so this tests that the output begins
    // with the usage line.
    EXPECT_EQ(result.out.rfind("usage: orvex-stl export FILE -o OUT", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("--output"), std::string::npos);
    EXPECT_EQ(result.out.find("--json"), std::string::npos) << "info's option in export's help";
  }
}

TEST_F(CommandLineTest, VersionPrintsTheProjectVersion) {
  ProcessResult result = RunTool({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // ORVEX_PROJECT_VERSION has to be a string literal, because it is joined with its neighbours at
  // compile time.
  EXPECT_EQ(result.out, "orvex-stl " ORVEX_PROJECT_VERSION "\n");
}

TEST_F(CommandLineTest, OptionFormsAndPlacesGiveTheSameExport) {
  OrvexTest::TempDir dir;
  std::string const input = ORVEX_EXAMPLES_DIR "/cube.stl";
  // Covers the short and the long option, a value after '=' or as the next argument, and options
  // before the command. The last form also sets a unit and --no-color, neither of which may change
  // the PLY of this cube. That holds only while the example file carries no colour that export
  // would write.
  std::vector<std::vector<std::string>> const forms = {
      {"export", input, "-o", dir.Path() + "/a.ply"},
      {"export", input, "--output=" + dir.Path() + "/b.ply"},
      {"--output", dir.Path() + "/c.ply", "export", input},
      {"--unit=13", "export", "--no-color", input, "--output", dir.Path() + "/d.ply"},
  };
  for (auto const& args : forms) {
    ProcessResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
  // Compares the whole folder, so a file left beside the four outputs would fail the test too.
  EXPECT_EQ(FolderEntries(dir.Path()),
            (std::vector<std::string>{"a.ply", "b.ply", "c.ply", "d.ply"}));
  // The first form is the reference and the other three must match it byte for byte.
  std::string const expected = OrvexTest::ReadFileBytes(dir.Path() + "/a.ply");
  for (const char* name : {"/b.ply", "/c.ply", "/d.ply"})
    EXPECT_EQ(OrvexTest::ReadFileBytes(dir.Path() + name), expected) << name;
}

TEST_F(CommandLineTest, OptionsMayPrecedeTheFileAndDoubleDashEndsThem) {
  // The options stand between the command and the file. The unit code turns up in dump's output,
  // which shows that 12 was taken as the value of --unit and not as a file name.
  ProcessResult before =
      RunTool({"dump", "--unit", "12", "--no-color", ORVEX_EXAMPLES_DIR "/cube.stl"});
  EXPECT_EQ(before.exitCode, 0) << before.err;
  EXPECT_NE(before.out.find("\"unit\": 12"), std::string::npos) << before.out;
  // After "--" a dash is part of the (here missing) file's name.
  ProcessResult dashed = RunTool({"dump", "--", "--not-an-option.stl"});
  // Status 1 and not 2 shows that the command line was accepted and that opening the file was what
  // failed.
  EXPECT_EQ(dashed.exitCode, 1) << dashed.err;
  // dump still writes its output for a file it cannot open, with the name in quotes, while the
  // reason goes to standard error.
  EXPECT_NE(dashed.out.find("\"--not-an-option.stl\""), std::string::npos) << dashed.out;
  EXPECT_EQ(dashed.err, "orvex-stl: --not-an-option.stl: No such file or directory\n");
}

} // namespace
} // namespace OrvexToolTest
