#include "tools/orvex-stl/geometry/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace OrvexToolTest {
namespace {

using OrvexTool::Rasterizer;
using OrvexTool::Rgba8;
using OrvexTool::RgbaImage;
using OrvexTool::ViewPoint;

struct Triangle {
  ViewPoint a, b, c;
  Rgba8 color;
};

RgbaImage Draw(std::vector<Triangle> const& triangles, int side = 32) {
  Rasterizer rasterizer(side, side);
  for (Triangle const& t : triangles)
    rasterizer.DrawTriangle(t.a, t.b, t.c, t.color);
  return rasterizer.Finish();
}

std::vector<Triangle> Reversed(std::vector<Triangle> triangles) {
  return {triangles.rbegin(), triangles.rend()};
}

// Two overlapping squares, each of two triangles; the second lies nearer.
std::vector<Triangle> OverlappingSquares(std::uint8_t alpha) {
  auto square = [alpha](double x, double z, Rgba8 color) {
    color.alpha = alpha;
    return std::vector<Triangle>{{{x, 4, z}, {x + 16, 4, z}, {x + 16, 20, z}, color},
                                 {{x, 4, z}, {x + 16, 20, z}, {x, 20, z}, color}};
  };
  std::vector<Triangle> triangles = square(4, -1, {255, 0, 0, 0});
  for (Triangle const& t : square(12, 1, {0, 0, 255, 0}))
    triangles.push_back(t);
  return triangles;
}

TEST(RasterizerTest, DrawingOrderDoesNotChangeThePicture) {
  for (std::uint8_t alpha : {255, 100}) {
    SCOPED_TRACE(int{alpha});
    std::vector<Triangle> const triangles = OverlappingSquares(alpha);
    RgbaImage const forward = Draw(triangles), backward = Draw(Reversed(triangles));
    EXPECT_TRUE(forward.pixels == backward.pixels);
    // Inside the overlap the nearer, blue square is on top.
    Rgba8 const overlap = forward.At(16, 16);
    EXPECT_GT(overlap.blue, overlap.red);
    double const a = alpha / 255.0;
    EXPECT_EQ(overlap.alpha, std::lround(255 * (a + a * (1 - a)))); // blue over red
  }
}

// Eight translucent triangles around a centre that lies on a pixel centre,
// and around one that does not: every pixel inside is covered exactly once
// (one alpha everywhere, no seam where edges meet, no gap between them).
TEST(RasterizerTest, TrianglesSharingEdgesCoverEachPixelOnce) {
  for (double centre : {16.5, 16.3}) {
    SCOPED_TRACE(centre);
    std::vector<Triangle> fan;
    double const pi = std::acos(-1.0);
    for (int k = 0; k < 8; ++k) {
      double const from = 2 * pi * k / 8 + 0.1, to = 2 * pi * (k + 1) / 8 + 0.1;
      fan.push_back({{centre, centre, 0},
                     {centre + 14 * std::cos(from), centre + 14 * std::sin(from), 0},
                     {centre + 14 * std::cos(to), centre + 14 * std::sin(to), 0},
                     {0, 200, 0, 128}});
    }
    RgbaImage const image = Draw(fan);
    std::set<int> alphas;
    for (Rgba8 const& pixel : image.pixels)
      alphas.insert(pixel.alpha);
    EXPECT_EQ(alphas, (std::set<int>{0, 128}));
    for (int row = 8; row < 24; ++row)
      for (int column = 8; column < 24; ++column)
        ASSERT_EQ(image.At(column, row).alpha, 128) << column << "," << row;
  }
}

TEST(RasterizerTest, TrianglesThatCannotBeDrawnCoverNothing) {
  double const nan = std::nan("");
  Rgba8 const grey{100, 100, 100, 255};
  std::vector<Triangle> const nothing = {
      {{2, 2, 0}, {20, 20, 0}, {29, 29, 0}, grey},             // no area on screen
      {{2, 2, 0}, {20, 2, nan}, {2, 20, 0}, grey},             // a corner not finite
      {{2, 2, 0}, {1e300, 2, 0}, {2, 20, 0}, grey},            // a corner too far out
      {{2, 2, 0}, {20, 2, 0}, {2, 20, 0}, {100, 100, 100, 0}}, // fully transparent
  };
  for (Rgba8 const& pixel : Draw(nothing).pixels)
    ASSERT_EQ(pixel.alpha, 0);
}

} // namespace
} // namespace OrvexToolTest
