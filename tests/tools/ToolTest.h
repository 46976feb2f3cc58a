#pragma once

#include "tests/support/TempFile.h"
#include "tests/tools/ToolProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace OrvexToolTest {

// A test that runs orvex-stl and writes its outputs into a folder of its
// own: fails at once when the tool under test is not known.
class ToolTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
  // A path in the test's folder.
  std::string Out(std::string const& name) const { return dir.Path() + "/" + name; }

  OrvexTest::TempDir dir;
};

// One command line the tool must refuse: why the row is there, the input
// and output paths, and a text the error must name.
struct Refusal {
  const char* why;
  std::string input;
  std::string output;
  const char* named;
};

} // namespace OrvexToolTest
