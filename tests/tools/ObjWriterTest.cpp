/*
 * Checks WriteObj byte for byte against PlainObj, a simple model that builds the same text token
 * by token. One mesh with awkward floats, indices and polygon lengths goes through both, first
 * with styles and then without.
 */
#include "tools/host/ObjWriter.h"
#include "tools/host/FloatText.h"
#include "tools/host/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace OrvexToolTest {
namespace {

using OrvexHost::FloatText;
using OrvexHost::MeshData;

// The OBJ text in its plainest form, one stream insertion per token.
std::string PlainObj(MeshData const& mesh, std::string const& mtlFileName) {
  std::ostringstream out;
  out << "# written by orvex-stl\n";
  if (!mesh.palette.empty())
    out << "mtllib " << mtlFileName << '\n';
  for (auto const& v : mesh.vertices)
    out << "v " << FloatText(v[0]) << ' ' << FloatText(v[1]) << ' ' << FloatText(v[2]) << '\n';
  for (auto const& n : mesh.normals)
    out << "vn " << FloatText(n[0]) << ' ' << FloatText(n[1]) << ' ' << FloatText(n[2]) << '\n';
  // No polygon has this index, one past the last palette entry, so the first polygon always writes
  // its usemtl. After that only a change does: styles 0, 0, 1 give two lines.
  std::size_t material = mesh.palette.size();
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    if (!mesh.palette.empty() && mesh.polygonPalette[p] != material) {
      material = mesh.polygonPalette[p];
      out << "usemtl style_" << mesh.palette[material].styleId << '\n';
    }
    // OBJ counts from 1. Widening to 64 bits before adding keeps 0xFFFFFFFF from wrapping to 0.
    out << 'f';
    for (std::size_t c = 0; c < mesh.Corners(p).size(); ++c)
      out << ' ' << std::uint64_t{mesh.Corners(p)[c]} + 1 << "//"
          << std::uint64_t{mesh.NormalCorners(p)[c]} + 1;
    out << '\n';
  }
  return out.str();
}

// The gathered writer gives the same bytes: odd floats, material switches,
// indices up to the largest, and a polygon far longer than one gathered
// line; enough vertices to fill several blocks.
TEST(ObjWriterTest, GivesTheSameTextAsOneInsertionPerToken) {
  float const odd[] = {0.1f,
                       -0.0f,
                       1e-45f,
                       -3.4028235e38f,
                       123456.79f,
                       std::numeric_limits<float>::quiet_NaN(),
                       -std::numeric_limits<float>::infinity(),
                       1.0f};
  MeshData mesh;
  // Steps of 3 and 5 give each vertex three different entries of the table. The factor i varies
  // the middle one and can overflow it: -3.4028235e38 times 8 is minus infinity.
  for (int i = 0; i < 40000; ++i)
    mesh.vertices.push_back(
        {odd[i % 8], odd[(i + 3) % 8] * static_cast<float>(i), odd[(i + 5) % 8]});
  mesh.normals = {{0, 0, 1}, {0.57735026f, -0.57735026f, 0.57735026f}};
  mesh.palette = {{"4278190335", {}}, {"4278255360", {}}};
  // Keeps the arrays in step: one normal index for each corner, and one style for each polygon.
  auto add = [&](std::vector<std::uint32_t> corners, std::uint32_t style) {
    for (std::uint32_t corner : corners) {
      mesh.vertexIndices.push_back(corner);
      mesh.normalIndices.push_back(corner % 2);
    }
    mesh.EndPolygon();
    mesh.polygonPalette.push_back(style);
  };
  add({0, 1, 2}, 0);
  add({3, 4, 5}, 0);
  add({6, 7, 8}, 1);
  add({0xFFFFFFFFu, 0xFFFFFFFEu, 0}, 0); // the largest indices: 4294967296//...
  std::vector<std::uint32_t> longPolygon;
  for (std::uint32_t k = 0; k < 1000; ++k)
    longPolygon.push_back(39999 - k);
  add(longPolygon, 1);
  // The style changes every seven polygons: 0 to 6 have style 0, 7 to 13 style 1.
  for (std::uint32_t p = 0; p < 20000; ++p)
    add({p, p + 1, p + 2}, p / 7 % 2);

  std::ostringstream written;
  OrvexHost::WriteObj(mesh, "box.mtl", written);
  EXPECT_EQ(written.str(), PlainObj(mesh, "box.mtl"));

  mesh.palette.clear(); // without styles: no mtllib, no usemtl
  // Its entries index the palette, so the two are cleared together.
  mesh.polygonPalette.clear();
  std::ostringstream plain;
  OrvexHost::WriteObj(mesh, "box.mtl", plain);
  EXPECT_EQ(plain.str(), PlainObj(mesh, "box.mtl"));
}

} // namespace
} // namespace OrvexToolTest
