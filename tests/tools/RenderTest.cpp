#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/PngFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace OrvexToolTest {
namespace {

using OrvexTest::AsciiStl;
using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::ReadFileBytes;
using OrvexTest::TempDir;
using OrvexTest::TempFile;
using OrvexTool::Rgba8;
using OrvexTool::RgbaImage;

namespace fs = boost::filesystem;

std::string const kColoredBox = ORVEX_EXAMPLES_DIR "/colored-box.stl";

class RenderTest : public ToolTest {
protected:
  RgbaImage Render(std::vector<std::string> args, std::string const& name) {
    args.insert(args.end(), {"-o", Out(name)});
    ProcessResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadPng(Out(name));
  }
};

// The pixel is the colour shaded by a factor in (0, 1]: opaque, no channel
// brighter, every channel scaled alike (within rounding).
::testing::AssertionResult IsShadeOf(Rgba8 pixel, Rgba8 color) {
  auto text = [](Rgba8 c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) +
           "," + std::to_string(c.alpha);
  };
  int const p[] = {pixel.red, pixel.green, pixel.blue};
  int const c[] = {color.red, color.green, color.blue};
  double const factor = double(p[0] + p[1] + p[2]) / (c[0] + c[1] + c[2]);
  bool ok = pixel.alpha == color.alpha && factor > 0 && factor <= 1;
  for (int i = 0; i < 3; ++i)
    ok = ok && p[i] <= c[i] && std::fabs(p[i] - c[i] * factor) <= 1.0;
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel " << text(pixel) << " is not a shade of " << text(color);
}

void ExpectTransparentCorners(RgbaImage const& image) {
  for (int row : {0, image.height - 1})
    for (int column : {0, image.width - 1})
      EXPECT_EQ(image.At(column, row).alpha, 0) << column << "," << row;
}

constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255};

// The box's sides: -z red, +z green, -y blue, +y yellow, -x cyan, +x magenta.
TEST_F(RenderTest, EachAxisViewShowsTheSideFacingTheViewer) {
  struct AxisView {
    char const* view;
    Rgba8 side;
  };
  AxisView const cases[] = {{"front", kBlue},    {"back", kYellow}, {"left", kCyan},
                            {"right", kMagenta}, {"top", kGreen},   {"bottom", kRed}};
  for (AxisView const& axis : cases) {
    SCOPED_TRACE(axis.view);
    RgbaImage const image = Render({"render", kColoredBox, "--view", axis.view}, "side.png");
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 800);
    ExpectTransparentCorners(image);
    EXPECT_TRUE(IsShadeOf(image.At(400, 400), axis.side));
  }
}

// Iso looks from +x, -y, +z: the top, front and right sides show. Where
// their centres land follows from the outline the picture shows, so the
// test does not depend on the margin the fit leaves.
TEST_F(RenderTest, IsoViewShowsTopFrontAndRightSidesInTheirColours) {
  RgbaImage const image = Render({"render", kColoredBox, "--size", "300"}, "iso.png");
  ASSERT_EQ(image.width, 300);
  ASSERT_EQ(image.height, 300);
  ExpectTransparentCorners(image);

  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int row = 0; row < image.height; ++row)
    for (int column = 0; column < image.width; ++column)
      if (image.At(column, row).alpha != 0) {
        left = std::min(left, column), right = std::max(right, column);
        top = std::min(top, row), bottom = std::max(bottom, row);
      }
  ASSERT_LT(left, right);

  using Vec3 = std::array<double, 3>;
  Vec3 const rightAxis{1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  Vec3 const upAxis{-1 / std::sqrt(6.0), 1 / std::sqrt(6.0), 2 / std::sqrt(6.0)};
  auto dot = [](Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  double minRight = 1e9, maxRight = -1e9, maxUp = -1e9;
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 const p{corner & 1 ? 20.0 : 0.0, corner & 2 ? 10.0 : 0.0, corner & 4 ? 5.0 : 0.0};
    minRight = std::min(minRight, dot(p, rightAxis));
    maxRight = std::max(maxRight, dot(p, rightAxis));
    maxUp = std::max(maxUp, dot(p, upAxis));
  }
  double const pixelsPerUnit = (right + 1 - left) / (maxRight - minRight);
  auto pixelAt = [&](Vec3 const& p) {
    int const column = static_cast<int>((dot(p, rightAxis) - minRight) * pixelsPerUnit) + left;
    int const row = static_cast<int>((maxUp - dot(p, upAxis)) * pixelsPerUnit) + top;
    return image.At(column, row);
  };
  EXPECT_TRUE(IsShadeOf(pixelAt({10, 5, 5}), kGreen));     // +z
  EXPECT_TRUE(IsShadeOf(pixelAt({10, 0, 2.5}), kBlue));    // -y
  EXPECT_TRUE(IsShadeOf(pixelAt({20, 5, 2.5}), kMagenta)); // +x
}

TEST_F(RenderTest, SameCallGivesTheSameBytes) {
  for (char const* view : {"iso", "top"}) {
    SCOPED_TRACE(view);
    Render({"render", kColoredBox, "--view", view}, "a.png");
    Render({"render", kColoredBox, "--view", view}, "b.png");
    EXPECT_EQ(ReadFileBytes(Out("a.png")), ReadFileBytes(Out("b.png")));
  }
}

// The README shows docs/colored-box.png; it must be what the tool draws now.
TEST_F(RenderTest, CommittedPictureIsWhatTheToolDraws) {
  RgbaImage const fresh = Render({"render", kColoredBox, "--size", "400"}, "box.png");
  RgbaImage const committed = ReadPng(ORVEX_EXAMPLES_DIR "/../docs/colored-box.png");
  EXPECT_EQ(committed.width, fresh.width);
  EXPECT_TRUE(committed.pixels == fresh.pixels)
      << "redraw it: orvex-stl render examples/colored-box.stl -o docs/colored-box.png --size 400";
}

// Facet 4 is the lower right half of the front side; wound the other way it
// turns its back to the viewer and must come out darker than facet 5.
TEST_F(RenderTest, FacetWoundTheWrongWayIsDarkerThanItsNeighbour) {
  std::vector<OrvexTest::TestFacet> facets = BoxFacets({0, 0, 0}, {4, 4, 4});
  std::array<float, 12>& flipped = facets[4].values;
  std::swap_ranges(flipped.begin() + 6, flipped.begin() + 9, flipped.begin() + 9);
  TempFile stl(AsciiStl(facets));
  RgbaImage const image =
      Render({"render", stl.Path(), "--view", "front", "--size", "100"}, "w.png");
  Rgba8 const wrong = image.At(70, 70), right = image.At(30, 30);
  ASSERT_EQ(wrong.alpha, 255);
  ASSERT_EQ(right.alpha, 255);
  EXPECT_LT(wrong.red, right.red / 2);
  EXPECT_TRUE(IsShadeOf(right, {190, 190, 190, 255})); // no styles: neutral grey
}

// Half-transparent styles (alpha from a COLOR= header) blend over what lies
// behind them; two halves of one side meet without a seam.
TEST_F(RenderTest, TranslucentStylesKeepTheirAlpha) {
  std::uint16_t const red = 0x001F, blue = 0x7C00;
  std::vector<OrvexTest::TestFacet> facets =
      BoxFacets({0, 0, 0}, {4, 4, 4}, {red, red, blue, red, red, red});
  std::string header = "COLOR=";
  header += std::string("\x80\x80\x80\x80", 4); // default colour, alpha 128
  TempFile stl(BinaryStl(facets, header));
  RgbaImage const image =
      Render({"render", stl.Path(), "--view", "front", "--size", "64"}, "t.png");
  // Through the blue front the red back shows (dark: it turns its back to the
  // viewer), and the two alphas combine.
  Rgba8 const centre = image.At(32, 32);
  double const alpha = 128 / 255.0;
  EXPECT_NEAR(centre.alpha, 255 * (alpha + alpha * (1 - alpha)), 1.0);
  EXPECT_GT(centre.blue, centre.red);
  EXPECT_GT(centre.red, 0);
  for (int row = 5; row < 59; ++row)
    for (int column = 5; column < 59; ++column)
      ASSERT_EQ(image.At(column, row), centre) << column << "," << row;
}

// A refused render fails with status 1, says why, and leaves no file.
TEST_F(RenderTest, RefusedRendersLeaveNoFile) {
  TempDir inputs;
  std::string const box = inputs.Path() + "/box.stl";
  std::ofstream(box, std::ios::binary) << AsciiStl(BoxFacets({0, 0, 0}, {1, 1, 1}));
  std::string const empty = inputs.Path() + "/empty.stl";
  std::ofstream(empty, std::ios::binary) << "solid none\nendsolid none\n";
  float const nan = std::numeric_limits<float>::quiet_NaN();
  std::string const noFinite = inputs.Path() + "/nan.stl";
  std::ofstream(noFinite, std::ios::binary)
      << BinaryStl({MakeFacet({0, 0, 1}, {nan, 0, 0}, {0, nan, 0}, {0, 0, nan})});
  const Refusal cases[] = {
      {"unknown extension", box, Out("box.jpg"), ".png"},
      {"output is the input", box, box, "over itself"},
      {"output folder missing", box, Out("no/such/x.png"), "cannot write"},
      {"an STL file without facets", empty, Out("x.png"), "no facet"},
      {"input missing", Out("absent.stl"), Out("x.png"), "No such file"},
      {"no finite vertex", noFinite, Out("x.png"), "finite"},
  };
  for (Refusal const& refusal : cases) {
    SCOPED_TRACE(refusal.why);
    ProcessResult result = RunTool({"render", refusal.input, "-o", refusal.output});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(refusal.named), std::string::npos) << result.err;
    EXPECT_TRUE(FolderEntries(dir.Path()).empty()) << FolderEntries(dir.Path()).front();
  }
  EXPECT_EQ(FolderEntries(inputs.Path()),
            (std::vector<std::string>{"box.stl", "empty.stl", "nan.stl"}));
}

TEST_F(RenderTest, SkippedPolygonsAreCounted) {
  float const inf = std::numeric_limits<float>::infinity();
  std::vector<OrvexTest::TestFacet> facets = BoxFacets({0, 0, 0}, {1, 1, 1});
  facets.push_back(MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2})); // collinear
  facets.push_back(MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {inf, 0, 0}));
  TempFile stl(BinaryStl(facets));
  ProcessResult result = RunTool({"render", stl.Path(), "-o", Out("s.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // All attribute words are 0, so the note on colour follows.
  EXPECT_EQ(result.out.substr(0, result.out.find("\nno colour: ") + 1),
            "wrote " + Out("s.png") +
                ": 800 x 800 pixels, iso view, 12 polygons drawn, 1 degenerate skipped, 1 with "
                "non-finite corners skipped\n")
      << result.out;
}

} // namespace
} // namespace OrvexToolTest
