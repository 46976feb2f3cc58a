// info, render and check judge polygons by one rule (PolygonShape), so on
// every file they count the same degenerate and non-finite polygons; render
// refuses a mesh with nothing to draw, however it comes to have nothing.
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace OrvexToolTest {
namespace {

using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::TempFile;
using OrvexTest::TestFacet;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TestFacet Facet(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
  return MakeFacet({0, 0, 1}, a, b, c);
}

std::size_t Occurrences(std::string const& text, std::string const& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class PolygonShapeAgreementTest : public ToolTest {};

TEST_F(PolygonShapeAgreementTest, InfoRenderAndCheckCountTheSamePolygons) {
  TestFacet const proper = Facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* why;
    std::vector<TestFacet> facets;
    std::uint64_t degenerate;
    std::uint64_t nonFinite;
    // check reads the file's facets before the weld; where the weld changes
    // a facet's corners, what it finds is given apart.
    int checkDegenerate = -1;
    int checkNonFinite = -1;
  };
  // A NaN coordinate never sets a point apart in the weld, so a NaN corner
  // whose other two coordinates lie within the weld's tolerance of a point
  // welds into it: the fixtures keep their NaN corners away from every other
  // point, but for the one row that shows what the weld does. Infinities
  // are compared like any number and stay apart.
  Case const cases[] = {
      {"finite", {proper, Facet({1, 0, 0}, {1, 1, 0}, {0, 1, 0})}, 0, 0},
      {"zero area", {proper, Facet({0, 0, 0}, {2, 2, 0}, {3, 3, 0})}, 1, 0},
      {"a repeated corner", {proper, Facet({0, 0, 0}, {0, 1, 0}, {0, 1, 0})}, 1, 0},
      {"a NaN corner", {proper, Facet({kNaN, 7, 7}, {1, 0, 0}, {0, 1, 0})}, 0, 1},
      {"an infinite corner", {proper, Facet({kInf, 0, 0}, {1, 0, 0}, {0, 1, 0})}, 0, 1},
      {"all degenerate",
       {Facet({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), Facet({0, 0, 0}, {1, 1, 1}, {2, 2, 2})},
       2,
       0},
      {"all with a NaN corner",
       {Facet({kNaN, 7, 7}, {1, 0, 0}, {0, 1, 0}), Facet({kNaN, -5, 9}, {1, 0, 0}, {0, 0, 1})},
       0,
       2},
      {"a NaN corner the weld joins to the point (1, 0, 0)",
       {proper, Facet({0, 0, 0}, {1, 0, 0}, {kNaN, 0, 0})},
       1,
       0,
       0,
       1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile stl(BinaryStl(c.facets));
    std::uint64_t const drawn = c.facets.size() - c.degenerate - c.nonFinite;

    ProcessResult const info = RunTool({"info", "--json", stl.Path()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(JsonField(info.out, "degeneratePolygons"), std::to_string(c.degenerate));
    EXPECT_EQ(JsonField(info.out, "nonFinitePolygons"), std::to_string(c.nonFinite));

    ProcessResult const render = RunTool({"render", stl.Path(), "-o", Out("shape.png")});
    std::string const counts = std::to_string(c.degenerate) + " degenerate and " +
                               std::to_string(c.nonFinite) + " with non-finite corners";
    if (drawn == 0) {
      EXPECT_EQ(render.exitCode, 1);
      EXPECT_NE(render.err.find("nothing to draw: of the mesh's " +
                                std::to_string(c.facets.size()) + " polygons, " + counts +
                                "; nothing was written"),
                std::string::npos)
          << render.err;
      EXPECT_EQ(render.out, "");
    } else {
      EXPECT_EQ(render.exitCode, 0) << render.err;
      std::string expected =
          drawn == 1 ? "1 polygon drawn" : std::to_string(drawn) + " polygons drawn";
      if (c.degenerate > 0)
        expected += ", " + std::to_string(c.degenerate) + " degenerate skipped";
      if (c.nonFinite > 0)
        expected += ", " + std::to_string(c.nonFinite) + " with non-finite corners skipped";
      EXPECT_NE(render.out.find(expected + "\n"), std::string::npos) << render.out;
    }

    ProcessResult const check = RunTool({"check", "--json", stl.Path()});
    EXPECT_EQ(Occurrences(check.out, "\"rule\": \"degenerate\""),
              c.checkDegenerate < 0 ? c.degenerate : std::uint64_t(c.checkDegenerate))
        << check.out;
    EXPECT_EQ(Occurrences(check.out, "a corner has a NaN or infinite coordinate"),
              c.checkNonFinite < 0 ? c.nonFinite : std::uint64_t(c.checkNonFinite))
        << check.out;
  }
}

} // namespace
} // namespace OrvexToolTest
