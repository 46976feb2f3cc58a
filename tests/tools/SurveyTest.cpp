/*
 * Runs the tool's survey command as a subprocess and checks its rows, messages and exit status.
 * The first test mixes readable, broken and missing files, compares a serial run with an eight-job
 * run in three output forms, then pins the text table exactly. The second covers a folder that
 * holds no STL file. Inputs live in a temporary folder made for each test.
 */
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace OrvexToolTest {
namespace {

class SurveyTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
};

// Counts line ends, so a last line without one is not counted.
std::size_t Lines(std::string const& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SurveyTest, EveryFormGivesOneRowPerFileInOrderForAnyNumberOfJobs) {
  OrvexTest::TempDir folder;
  // The temporary stream is destroyed at the end of the statement, so the file is closed before
  // the tool reads it.
  std::ofstream(folder.Path() + "/box.stl", std::ios::binary)
      << OrvexTest::BinaryStl(BoxFacets({0, 0, 0}, {2, 1, 1}));
  std::ofstream(folder.Path() + "/bad.stl") << "not an STL file";
  std::string const corpus = ORVEX_CORPUS_DIR;
  std::vector<std::string> paths = {folder.Path(), ORVEX_EXAMPLES_DIR,
                                    folder.Path() + "/missing.stl"};
  // The corpus is optional and goes last, so the searches below, which take the first match, still
  // meet the rows they compare.
  if (boost::filesystem::exists(corpus))
    paths.push_back(corpus);

  for (const char* form : {"--csv", "--json", "--no-color"}) {
    SCOPED_TRACE(form);
    std::vector<std::string> args = {"survey", form};
    args.insert(args.end(), paths.begin(), paths.end());
    ProcessResult const serial = RunTool(args);
    // The arguments are otherwise the same, so a difference in output can come only from the
    // number of jobs.
    args.push_back("--jobs=8");
    ProcessResult const parallel = RunTool(args);
    // Two inputs are unreadable, bad.stl and missing.stl, so the status is 1 although other rows
    // are good.
    EXPECT_EQ(serial.exitCode, 1);
    EXPECT_EQ(parallel.exitCode, 1);
    EXPECT_EQ(parallel.out, serial.out);
    // One line counts the files that cannot be read; the rows say why.
    EXPECT_EQ(Lines(serial.err), 1u) << serial.err;
    EXPECT_NE(serial.err.find(" cannot be read as STL; the reason column says why"),
              std::string::npos)
        << serial.err;
    EXPECT_NE(serial.out.find(folder.Path() + "/bad.stl"), std::string::npos);
    // box.stl was written before bad.stl, so this order is not that of creation. The folder's rows
    // come first, then the examples, then the missing path, as in the arguments.
    EXPECT_LT(serial.out.find("/bad.stl"), serial.out.find("/box.stl"));
    EXPECT_LT(serial.out.find("/box.stl"), serial.out.find("/cube.stl"));
    EXPECT_LT(serial.out.find("/cube.stl"), serial.out.find("/missing.stl"));
  }

  ProcessResult const text =
      RunTool({"survey", folder.Path() + "/box.stl", ORVEX_EXAMPLES_DIR "/cube.stl"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // The box is 2 by 1 by 1, hence volume 2, with 12 facets sharing 8 vertices.
  EXPECT_EQ(
      text.out,
      "format     polygons    vertices  closed          volume  findings  file\n"
      "binary           12           8  yes                  2         0  " +
          folder.Path() +
          "/box.stl\n"
          "ascii            12           8  yes                  1         0  " ORVEX_EXAMPLES_DIR
          "/cube.stl\n");

  ProcessResult const missing = RunTool({"survey", folder.Path() + "/missing.stl"});
  // Cuts off the header line and compares the row alone.
  EXPECT_EQ(missing.out.substr(missing.out.find('\n') + 1),
            "-                 0           0  -                    -         -  " + folder.Path() +
                "/missing.stl: No such file or directory\n");
}

TEST_F(SurveyTest, AFolderWithoutStlFilesIsAnErrorNamingIt) {
  OrvexTest::TempDir folder;
  std::ofstream(folder.Path() + "/notes.txt") << "no model here";
  ProcessResult const result = RunTool({"survey", "--csv", folder.Path()});
  EXPECT_EQ(result.exitCode, 1);
  // A search from the back limited to position 0 is a prefix test.
  EXPECT_EQ(result.out.rfind("path,size,format,reason,polygons,", 0), 0u) << result.out;
  EXPECT_EQ(Lines(result.out), 1u) << "the header alone";
  EXPECT_EQ(result.err, "orvex-stl: " + folder.Path() + ": no .stl file under this folder\n");
}

} // namespace
} // namespace OrvexToolTest
