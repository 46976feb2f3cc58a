// Binary records carry any bit pattern; ASCII numbers are read by the
// plug-in's own grammar, which knows no "nan" or "inf".

#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace OrvexTest {
namespace {

float FromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FloatSpecials, BinaryNaNInfinityDenormalAndNegativeZeroLoadWithIndicesInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float negativeNaN = FromBits(0xFFC00001);
  const float signalingNaN = FromBits(0x7F800001);
  const float inf = std::numeric_limits<float>::infinity();
  const float smallestDenormal = FromBits(0x00000001);
  const float negativeDenormal = FromBits(0x807FFFFF);
  std::vector<TestFacet> facets = {
      MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
      // -0 beside the +0 of facet 0's first corner: the same vertex.
      MakeFacet({0, 0, 1}, {-0.0f, 0, 0}, {1, 0, 0}, {0, -1, 0}),
      MakeFacet({nan, nan, nan}, {nan, 0, 0}, {negativeNaN, 1, 1}, {signalingNaN, 2, 2}),
      MakeFacet({inf, -inf, 0}, {inf, 0, 0}, {-inf, 0, 0}, {inf, inf, inf}),
      // Denormals far from every other corner: each is its own vertex and
      // comes back exactly, not flushed to zero.
      MakeFacet({0, 0, 1}, {5, smallestDenormal, 7}, {negativeDenormal, 9, 9},
                {std::numeric_limits<float>::min(), 11, 11}),
  };
  TempFile file(BinaryStl(facets));
  HostView view = LoadHostView(file.Path());
  ASSERT_TRUE(view.hasMesh);
  ASSERT_EQ(view.polygonCount, 5u);
  ASSERT_EQ(view.vertexIndices.size(), 5u);

  // -0 and +0 of the same corner weld into one vertex.
  EXPECT_EQ(view.vertexIndices[1][0], view.vertexIndices[0][0]);

  EXPECT_EQ(view.vertices[view.vertexIndices[4][0]].y, static_cast<double>(smallestDenormal));
  EXPECT_EQ(view.vertices[view.vertexIndices[4][1]].x, static_cast<double>(negativeDenormal));
  EXPECT_EQ(view.vertices[view.vertexIndices[4][2]].x,
            static_cast<double>(std::numeric_limits<float>::min()));

  // Infinite corners come back infinite, with their sign.
  EXPECT_EQ(view.vertices[view.vertexIndices[3][1]].x, -std::numeric_limits<double>::infinity());
  Orvex::Point3d allInfinite = view.vertices[view.vertexIndices[3][2]];
  EXPECT_TRUE(std::isinf(allInfinite.y) && std::isinf(allInfinite.z));
}

TEST(FloatSpecials, AsciiNanAndInfTokensReadAsZeroAndOverflowAsInfinity) {
  std::string text = "solid s\n"
                     "facet normal nan inf -inf\n"
                     "outer loop\n"
                     "vertex nan 0 0\n"
                     "vertex 1e39 -1e39 0\n"
                     "vertex 1e-50 -0 1e-2000\n"
                     "endloop\n"
                     "endfacet\n"
                     "endsolid s\n";
  TempFile file(text);
  HostView view = LoadHostView(file.Path());
  ASSERT_TRUE(view.hasMesh);
  ASSERT_EQ(view.polygonCount, 1u);
  Orvex::Point3d normal = view.normals[view.normalIndices[0]];
  EXPECT_EQ(normal.x, 0.0);
  EXPECT_EQ(normal.y, 0.0);
  EXPECT_EQ(normal.z, 0.0);
  Orvex::Point3d overflow = view.vertices[view.vertexIndices[0][1]];
  EXPECT_EQ(overflow.x, std::numeric_limits<double>::infinity());
  EXPECT_EQ(overflow.y, -std::numeric_limits<double>::infinity());
  Orvex::Point3d tiny = view.vertices[view.vertexIndices[0][2]];
  EXPECT_EQ(tiny.z, static_cast<double>(3.4028235e38f)); // exponent out of range
}

} // namespace
} // namespace OrvexTest
