#include "tools/orvex-stl/geometry/MeshPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace OrvexToolTest {
namespace {

using OrvexHost::MeshData;
using OrvexTool::DrawMeshPicture;
using OrvexTool::MeshPicture;
using OrvexTool::RenderView;
using OrvexTool::ViewDirection;

// Random triangles in the unit cube over a few hundred shared vertices, so
// that they overlap everywhere, in four styles of which two are translucent.
// Mixed in: a repeated vertex, collinear corners, a corner at NaN, a quad;
// and at the end copies of every third triangle in another style (depth
// ties).
MeshData CrowdedMesh() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(0, 1);
  MeshData mesh;
  for (int i = 0; i < 400; ++i)
    mesh.vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
  mesh.vertices.push_back({0, 0, 0});
  mesh.vertices.push_back({0.5f, 0.5f, 0.5f});
  mesh.vertices.push_back({1, 1, 1}); // 400 to 402: collinear
  mesh.vertices.push_back({std::nanf(""), 0, 0});
  for (std::array<int, 4> const& color : {std::array<int, 4>{255, 0, 0, 255},
                                          {0, 255, 0, 255},
                                          {0, 0, 255, 100},
                                          {255, 255, 255, 40}})
    mesh.palette.push_back({"", Orvex::Color(color[0], color[1], color[2], color[3])});

  std::uniform_int_distribution<std::uint32_t> vertex(0, 399), style(0, 3);
  auto add = [&](std::vector<std::uint32_t> const& corners, std::uint32_t paletteIndex) {
    mesh.vertexIndices.insert(mesh.vertexIndices.end(), corners.begin(), corners.end());
    mesh.EndPolygon();
    mesh.polygonPalette.push_back(paletteIndex);
  };
  std::vector<std::vector<std::uint32_t>> drawn;
  std::vector<std::uint32_t> drawnStyles;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint32_t> corners = {vertex(random), vertex(random), vertex(random)};
    drawnStyles.push_back(style(random));
    drawn.push_back(corners);
    add(corners, drawnStyles.back());
    if (i % 97 == 0)
      add({corners[0], corners[1], corners[0]}, 0);
    if (i % 89 == 0)
      add({400, 401, 402}, 1);
    if (i % 83 == 0)
      add({corners[0], 403, corners[1]}, 2);
    if (i % 79 == 0)
      add({corners[0], corners[1], corners[2], vertex(random)}, 3);
  }
  // Far from their originals, so that original and copy fall in different
  // runs: only the drawing order decides which one shows.
  for (std::size_t i = 0; i < drawn.size(); i += 3)
    add(drawn[i], (drawnStyles[i] + 1 + static_cast<std::uint32_t>(i) % 3) % 4);
  return mesh;
}

// The picture drawn in several runs at once is the picture drawn in one.
TEST(MeshPictureTest, AnyNumberOfThreadsGivesThePictureOfOne) {
  MeshData const mesh = CrowdedMesh();
  RenderView const view(ViewDirection::Iso, {0, 0, 0}, {1, 1, 1}, 96);
  MeshPicture const reference = DrawMeshPicture(mesh, view, 96, 1);
  std::size_t opaque = 0, translucent = 0;
  for (OrvexTool::Rgba8 const& pixel : reference.image.pixels) {
    opaque += pixel.alpha == 255;
    translucent += pixel.alpha > 0 && pixel.alpha < 255;
  }
  ASSERT_GT(opaque, 0u);
  ASSERT_GT(translucent, 0u);
  EXPECT_GT(reference.degeneratePolygons, 0u);
  EXPECT_GT(reference.nonFinitePolygons, 0u);

  for (unsigned threads : {2u, 3u, 5u, 8u}) {
    SCOPED_TRACE(threads);
    MeshPicture const picture = DrawMeshPicture(mesh, view, 96, threads);
    EXPECT_TRUE(picture.image.pixels == reference.image.pixels);
    EXPECT_EQ(picture.drawnPolygons, reference.drawnPolygons);
    EXPECT_EQ(picture.degeneratePolygons, reference.degeneratePolygons);
    EXPECT_EQ(picture.nonFinitePolygons, reference.nonFinitePolygons);
  }
}

} // namespace
} // namespace OrvexToolTest
