/*
 * Checks that a polygon gives back the indices it was given after copying and moving, and that
 * overwriting a source leaves an earlier copy alone. Both tests take their input from one helper,
 * which numbers vertices from 100 and normals from 200, so a value from the wrong array or corner
 * shows up.
 */
#include <orvex/Polygon.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

Orvex::Polygon Numbered(std::uint32_t corners) {
  std::vector<std::uint32_t> vertices(corners);
  std::iota(vertices.begin(), vertices.end(), 100u);
  std::vector<std::uint32_t> normals(corners);
  std::iota(normals.begin(), normals.end(), 200u);
  Orvex::Polygon polygon(corners);
  // The setters get no length, so each array must hold one entry per corner.
  polygon.SetVertexIndices(vertices.data());
  polygon.SetVertexNormalIndices(normals.data());
  return polygon;
}

// Small polygons keep their indices inside the object, larger ones on the
// heap: both must read back, copy and check corners alike.
TEST(PolygonTest, KeepsIndicesOfAnyCornerCount) {
  for (std::uint32_t corners : {0u, 1u, 3u, 4u, 5u, 9u}) {
    SCOPED_TRACE(corners);
    Orvex::Polygon const polygon = Numbered(corners);
    Orvex::Polygon copy = polygon;
    Orvex::Polygon moved = std::move(copy);
    ASSERT_EQ(moved.CornerCount(), corners);
    for (std::uint32_t c = 0; c < corners; ++c) {
      EXPECT_EQ(moved.VertexIndexAt(c), 100 + c);
      EXPECT_EQ(moved.VertexNormalIndexAt(c), 200 + c);
    }
    // The first index past the end; with 0 corners even index 0 must throw.
    EXPECT_THROW(moved.VertexIndexAt(corners), std::out_of_range);
    EXPECT_THROW(moved.VertexNormalIndexAt(corners), std::out_of_range);
  }
}

TEST(PolygonTest, ACopyIsIndependentOfItsSource) {
  for (std::uint32_t corners : {3u, 6u}) {
    SCOPED_TRACE(corners);
    Orvex::Polygon source = Numbered(corners);
    Orvex::Polygon const copy = source;
    std::vector<std::uint32_t> const zeros(corners, 0);
    source.SetVertexIndices(zeros.data());
    source.SetVertexNormalIndices(zeros.data());
    // For 6 corners the last vertex index stays 105.
    EXPECT_EQ(copy.VertexIndexAt(corners - 1), 100 + corners - 1);
    EXPECT_EQ(copy.VertexNormalIndexAt(0), 200u);
  }
}

} // namespace
