#include "tests/support/TempFile.h"
#include "tests/tools/PngFile.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/ToolTest.h"
#include "tools/host/MeshData.h"
#include "tools/orvex-stl/session/ProducerSession.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace OrvexToolTest {
namespace {

using OrvexTool::RgbaImage;
namespace fs = boost::filesystem;

// Pixels count as a face's when their hue lies within this many degrees of
// the face colour's and they are saturated enough to have a hue at all.
constexpr double kHueToleranceDegrees = 25.0;
constexpr int kMinimumChroma = 60;
// The two pictures agree when, for each face colour, its share of the
// coloured pixels differs by at most this much, and the centre of its
// region, measured in the box around all coloured pixels, by at most this
// fraction of that box.
constexpr double kShareTolerance = 0.06;
constexpr double kCentreTolerance = 0.06;
// A face counts as visible with at least this share of the coloured pixels.
constexpr double kVisibleShare = 0.01;

std::optional<double> HueOf(int r, int g, int b) {
  int const high = std::max({r, g, b});
  int const chroma = high - std::min({r, g, b});
  if (chroma < kMinimumChroma)
    return std::nullopt;
  double hue = 0;
  if (high == r)
    hue = std::fmod((g - b) / static_cast<double>(chroma) + 6.0, 6.0);
  else if (high == g)
    hue = (b - r) / static_cast<double>(chroma) + 2.0;
  else
    hue = (r - g) / static_cast<double>(chroma) + 4.0;
  return hue * 60.0;
}

double HueDistance(double a, double b) {
  double const d = std::fabs(a - b);
  return std::min(d, 360.0 - d);
}

struct Region {
  double share = 0;
  double centreX = 0, centreY = 0; // in the box around all coloured pixels, 0 to 1
};

// Each palette colour's region in the picture, by hue.
std::vector<Region> RegionsOf(RgbaImage const& image, std::vector<double> const& hues) {
  std::vector<std::size_t> counts(hues.size());
  std::vector<double> sumX(hues.size()), sumY(hues.size());
  int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
  std::size_t coloured = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      OrvexTool::Rgba8 const pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if (pixel.alpha < 128)
        continue;
      std::optional<double> const hue = HueOf(pixel.red, pixel.green, pixel.blue);
      if (!hue)
        continue;
      for (std::size_t c = 0; c < hues.size(); ++c)
        if (HueDistance(*hue, hues[c]) <= kHueToleranceDegrees) {
          ++counts[c];
          sumX[c] += x;
          sumY[c] += y;
          ++coloured;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
          break;
        }
    }
  std::vector<Region> regions(hues.size());
  for (std::size_t c = 0; c < hues.size() && coloured > 0; ++c) {
    regions[c].share = static_cast<double>(counts[c]) / coloured;
    if (counts[c] > 0) {
      regions[c].centreX = (sumX[c] / counts[c] - minX) / std::max(1, maxX - minX);
      regions[c].centreY = (sumY[c] / counts[c] - minY) / std::max(1, maxY - minY);
    }
  }
  return regions;
}

class ViewerPageTest : public ToolTest {};

// The page of examples/colored-box.stl, opened in headless Chromium with
// the network shut, draws the six side colours where render's iso view puts
// them, and nothing on the page reports an error.
TEST_F(ViewerPageTest, ChromiumDrawsTheFaceColoursWhereRenderPutsThem) {
  std::string const input = ORVEX_EXAMPLES_DIR "/colored-box.stl";
  ProcessResult const exported = RunTool({"export", input, "-o", Out("box.html")});
  if (exported.exitCode != 0 && exported.err.find("without three.js") != std::string::npos)
    GTEST_SKIP() << "this build has no three.js: " << exported.err;
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  ASSERT_EQ(RunTool({"render", input, "-o", Out("iso.png"), "--view", "iso"}).exitCode, 0);
  if (std::string(ORVEX_NODE).empty())
    GTEST_SKIP() << "node is not installed (scripts/install-deps installs it)";
  if (std::string(ORVEX_CHROMIUM).empty())
    GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
  ASSERT_TRUE(fs::exists(ORVEX_WEB_PACKAGES "/puppeteer-core"))
      << "no puppeteer-core in " ORVEX_WEB_PACKAGES "; run scripts/install-deps";

  ProcessResult const shot = RunShell(
      ShellQuote(ORVEX_NODE) + " " + ShellQuote(ORVEX_WEB_TEST_SCRIPTS "/screenshot-page.cjs") +
      " " + ShellQuote(ORVEX_WEB_PACKAGES) + " " + ShellQuote(ORVEX_CHROMIUM) + " " +
      ShellQuote(Out("box.html")) + " " + ShellQuote(Out("page.png")) + " 800 " +
      ShellQuote(Out("profile")));
  ASSERT_EQ(shot.exitCode, 0) << shot.out << shot.err;
  EXPECT_EQ(shot.out, "") << "the page reported problems";

  std::vector<double> hues;
  {
    OrvexTool::ProducerSession session(input, {});
    for (OrvexHost::PaletteEntry const& entry :
         OrvexHost::ReadMeshData(session.Producer(), *session.Mesh()).palette)
      hues.push_back(
          HueOf(entry.color.Red(), entry.color.Green(), entry.color.Blue()).value_or(-1000));
  }
  ASSERT_EQ(hues.size(), 6u);
  std::vector<Region> const page = RegionsOf(ReadPng(Out("page.png")), hues);
  std::vector<Region> const render = RegionsOf(ReadPng(Out("iso.png")), hues);
  int visible = 0;
  for (std::size_t c = 0; c < hues.size(); ++c) {
    SCOPED_TRACE("colour " + std::to_string(c) + ", hue " + std::to_string(hues[c]));
    EXPECT_NEAR(page[c].share, render[c].share, kShareTolerance);
    EXPECT_EQ(page[c].share >= kVisibleShare, render[c].share >= kVisibleShare);
    if (render[c].share >= kVisibleShare) {
      ++visible;
      EXPECT_NEAR(page[c].centreX, render[c].centreX, kCentreTolerance);
      EXPECT_NEAR(page[c].centreY, render[c].centreY, kCentreTolerance);
    }
  }
  EXPECT_EQ(visible, 3) << "the iso view shows three sides of the box";
}

} // namespace
} // namespace OrvexToolTest
