#include "model/Welding.h"

#include "tests/model/WeldReference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using OrvexTest::FacetFloats;
using Point = std::array<float, 3>;

float Bits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float const kInf = std::numeric_limits<float>::infinity();
float const kNan = std::numeric_limits<float>::quiet_NaN();
float const kNanPayload = Bits(0x7fc01234u);
float const kNegativeNan = Bits(0xffc00000u);
float const kAbove16 = std::nextafter(16.0f, 32.0f);

std::array<float, 12> Facet(Point normal, Point a, Point b, Point c) {
  return {normal[0], normal[1], normal[2], a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
}

// Equal values, or both NaN; -0 equals +0.
bool SameValue(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void ExpectPoints(std::vector<const float*> const& actual, std::vector<Point> const& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(SameValue(actual[i][c], expected[i][c]))
          << "point " << i << " coordinate " << c << ": " << actual[i][c];
}

struct VertexCase {
  std::string name;
  std::array<Point, 3> corners;
  std::vector<Point> vertices;
  std::vector<std::uint32_t> indices;
};

class WeldVerticesTable : public testing::TestWithParam<VertexCase> {};

TEST_P(WeldVerticesTable, GroupsCornersOfOneFacet) {
  VertexCase const& row = GetParam();
  FacetFloats facets({Facet({0, 0, 1}, row.corners[0], row.corners[1], row.corners[2])});
  std::vector<const float*> vertices;
  std::vector<std::uint32_t> indices;
  Orvex::Stl::WeldVertices(Orvex::Stl::WeldFacets::FromStarts(facets.starts), vertices, indices);
  ExpectPoints(vertices, row.vertices);
  EXPECT_EQ(indices, row.indices);
  // Representatives are keys inside the facet buffer, not copies.
  for (const float* vertex : vertices)
    EXPECT_TRUE(vertex == facets.starts[0] + 3 || vertex == facets.starts[0] + 6 ||
                vertex == facets.starts[0] + 9);
}

INSTANTIATE_TEST_SUITE_P(
    Weld, WeldVerticesTable,
    testing::Values(
        VertexCase{"SortedUniqueCorners",
                   {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
                   {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                   {2, 1, 0}},
        VertexCase{
            "CoincidentCorners", {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}}, {{1, 2, 3}}, {0, 0, 0}},
        // |0 - 9.99999997e-7| is just below the tolerance.
        VertexCase{
            "ZeroAndNearestMicro", {{{0, 0, 0}, {1e-6f, 0, 0}, {0, 0, 0}}}, {{0, 0, 0}}, {0, 0, 0}},
        // Difference about 9.54e-7.
        VertexCase{"OneAndOnePlusMicro",
                   {{{1, 0, 0}, {1.000001f, 0, 0}, {1, 0, 0}}},
                   {{1, 0, 0}},
                   {0, 0, 0}},
        // Difference about 1.073e-6.
        VertexCase{"OneAndOnePlus1Point1Micro",
                   {{{1.0000011f, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
                   {{1, 0, 0}, {1.0000011f, 0, 0}},
                   {1, 0, 0}},
        // 1.2e-6 is within 1e-6 of 6e-7 but not of the group's first key, 0.
        VertexCase{"ClosenessDoesNotChain",
                   {{{1.2e-6f, 0, 0}, {6e-7f, 0, 0}, {0, 0, 0}}},
                   {{0, 0, 0}, {1.2e-6f, 0, 0}},
                   {1, 0, 0}},
        // The first and last are near twins, but the middle key sorts between
        // them and is far in y.
        VertexCase{"KeyBetweenNearTwins",
                   {{{0, 1, 0}, {5e-7f, 0, 0}, {7e-7f, 1, 0}}},
                   {{0, 1, 0}, {5e-7f, 0, 0}, {7e-7f, 1, 0}},
                   {0, 1, 2}},
        VertexCase{"SixteenAndNextFloat",
                   {{{kAbove16, 0, 0}, {16, 0, 0}, {16, 0, 0}}},
                   {{16, 0, 0}, {kAbove16, 0, 0}},
                   {1, 0, 0}},
        VertexCase{"NegativeZeroIsZero",
                   {{{-0.0f, 0, 0}, {0, -0.0f, 0}, {0, 0, -0.0f}}},
                   {{0, 0, 0}},
                   {0, 0, 0}},
        // NaN sorts last; 0 - NaN is not above the tolerance, so it joins.
        VertexCase{"NanJoinsThePrecedingGroup",
                   {{{0, 0, 0}, {kNan, 0, 0}, {0, 0, 0}}},
                   {{0, 0, 0}},
                   {0, 0, 0}},
        VertexCase{"NanPayloadsAreOneKey",
                   {{{kNan, 1, 0}, {kNanPayload, 1, 0}, {kNegativeNan, 1, 0}}},
                   {{kNan, 1, 0}},
                   {0, 0, 0}},
        VertexCase{"NanXLeavesYToDecide",
                   {{{kNan, 5, 0}, {kNan, 1, 0}, {kNanPayload, 5, 0}}},
                   {{kNan, 1, 0}, {kNan, 5, 0}},
                   {1, 0, 1}},
        // inf - inf is NaN, so equal infinities weld; opposite ones do not.
        VertexCase{"Infinities",
                   {{{kInf, 0, 0}, {-kInf, 0, 0}, {kInf, 0, 0}}},
                   {{-kInf, 0, 0}, {kInf, 0, 0}},
                   {1, 0, 1}},
        // NaN sorts above +inf and joins its group.
        VertexCase{"NanAfterInfinity",
                   {{{kNan, 0, 0}, {kInf, 0, 0}, {1, 0, 0}}},
                   {{1, 0, 0}, {kInf, 0, 0}},
                   {1, 1, 0}}),
    [](testing::TestParamInfo<VertexCase> const& row) { return row.param.name; });

TEST(Weld, NoFacetsLeavesEveryOutputEmpty) {
  std::vector<const float*> const none;
  std::vector<const float*> normals, vertices;
  std::vector<std::uint32_t> normalIndices, vertexIndices;
  Orvex::Stl::WeldNormals(Orvex::Stl::WeldFacets::FromStarts(none), normals, normalIndices);
  Orvex::Stl::WeldVertices(Orvex::Stl::WeldFacets::FromStarts(none), vertices, vertexIndices);
  EXPECT_TRUE(normals.empty() && normalIndices.empty());
  EXPECT_TRUE(vertices.empty() && vertexIndices.empty());
}

TEST(Weld, TwoFacetsSharingAnEdge) {
  // A unit square split along its diagonal; both facets face +z.
  FacetFloats facets({Facet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}),
                      Facet({0, 0, 1}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0})});
  std::vector<const float*> normals, vertices;
  std::vector<std::uint32_t> normalIndices, vertexIndices;
  Orvex::Stl::WeldNormals(Orvex::Stl::WeldFacets::FromStarts(facets.starts), normals,
                          normalIndices);
  Orvex::Stl::WeldVertices(Orvex::Stl::WeldFacets::FromStarts(facets.starts), vertices,
                           vertexIndices);
  ExpectPoints(normals, {{0, 0, 1}});
  EXPECT_EQ(normalIndices, (std::vector<std::uint32_t>{0, 0}));
  ExpectPoints(vertices, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(vertexIndices, (std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1}));
}

TEST(Weld, NormalsWeldOnePerFacet) {
  // The normal floats only: corners are all distinct and play no part.
  FacetFloats facets({Facet({1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}),
                      Facet({0, 0, 1}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}),
                      Facet({1, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}),
                      Facet({-0.0f, 0, 1.0000005f}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0})});
  std::vector<const float*> normals;
  std::vector<std::uint32_t> normalIndices;
  Orvex::Stl::WeldNormals(Orvex::Stl::WeldFacets::FromStarts(facets.starts), normals,
                          normalIndices);
  ExpectPoints(normals, {{0, 0, 1}, {1, 0, 0}});
  EXPECT_EQ(normals[0], facets.starts[1]); // the least key of its group
  EXPECT_EQ(normalIndices, (std::vector<std::uint32_t>{1, 0, 1, 0}));
}

TEST(Weld, PointLessIsPlainLexicographicLessThan) {
  struct Row {
    Point a, b;
    bool less;
  };
  Row const rows[] = {
      {{0, 5, 5}, {1, 0, 0}, true},     // x decides
      {{1, 0, 9}, {1, 1, 0}, true},     // y decides
      {{1, 1, 0}, {1, 1, 0}, false},    // equal
      {{-0.0f, 0, 0}, {0, 0, 1}, true}, // -0 and 0 pass on to z
      {{kNan, 0, 0}, {0, 0, 1}, true},  // NaN passes on to the next coordinate
      {{1, 2, 3}, {1, 2, kNan}, false}, // NaN at the last coordinate: not less
      {{-kInf, 0, 0}, {-1e30f, 0, 0}, true},
  };
  for (Row const& row : rows)
    EXPECT_EQ(Orvex::Stl::PointLess(row.a.data(), row.b.data()), row.less)
        << row.a[0] << " " << row.a[1] << " " << row.a[2];
}

} // namespace
