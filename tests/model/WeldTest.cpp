/*
 * Feeds small hand-built facets to the weld functions and checks the two outputs together:
 * pointers to one representative point per group, in ascending order, and one index per input
 * point into that list. Each facet is packed as twelve floats, held by a FacetFloats, and reaches
 * the weld through its starts. The table test runs one facet per row, for the shared tolerance
 * cases and for NaN and infinity. The remaining tests cover empty input, several facets, normals,
 * and the point comparison on its own.
 */
#include "model/Welding.h"

#include "tests/model/WeldReference.h"
#include "tests/support/WeldToleranceCases.h"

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

// Copies the bit pattern unchanged; a cast would convert the integer's numeric value instead, so
// no particular NaN could be built.
float Bits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float const kInf = std::numeric_limits<float>::infinity();
float const kNan = std::numeric_limits<float>::quiet_NaN();
// Both patterns have every exponent bit set and a nonzero fraction, which makes them NaN. They
// differ from each other in sign and in the low fraction bits, so a weld that compared bits would
// keep them apart.
float const kNanPayload = Bits(0x7fc01234u);
float const kNegativeNan = Bits(0xffc00000u);

// The order fixes the offsets that the tests rely on: the normal at float 0, the corners at floats
// 3, 6 and 9.
std::array<float, 12> Facet(Point normal, Point a, Point b, Point c) {
  return {normal[0], normal[1], normal[2], a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
}

// Equal values, or both NaN; -0 equals +0.
bool SameValue(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The size check must come first, since the loop indexes actual by the length of expected. A
// failed ASSERT leaves only this helper; the calling test runs on. Coordinates are compared
// without a tolerance, so the choice of representative is tested too.
void ExpectPoints(std::vector<const float*> const& actual, std::vector<Point> const& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_TRUE(SameValue(actual[i][c], expected[i][c]))
          << "point " << i << " coordinate " << c << ": " << actual[i][c];
}

using OrvexTest::WeldToleranceCase;

class WeldVerticesTable : public testing::TestWithParam<WeldToleranceCase> {};

// Expected vertices are listed in the weld's output order, not in corner order. Indices {1, 0, 1}
// therefore mean that corners 0 and 2 belong to the second vertex and corner 1 to the first.
TEST_P(WeldVerticesTable, GroupsCornersOfOneFacet) {
  WeldToleranceCase const& row = GetParam();
  // Must outlive vertices, whose pointers lead into these floats.
  FacetFloats facets({Facet({0, 0, 1}, row.corners[0], row.corners[1], row.corners[2])});
  std::vector<const float*> vertices;
  std::vector<std::uint32_t> indices;
  Orvex::Stl::WeldVertices(Orvex::Stl::WeldFacets::FromStarts(facets.starts), vertices, indices);
  ExpectPoints(vertices, row.vertices);
  EXPECT_EQ(indices, std::vector<std::uint32_t>(row.indices.begin(), row.indices.end()));
  // Representatives are keys inside the facet buffer, not copies.
  for (const float* vertex : vertices)
    EXPECT_TRUE(vertex == facets.starts[0] + 3 || vertex == facets.starts[0] + 6 ||
                vertex == facets.starts[0] + 9);
}

// GoogleTest builds the test name from this, so row names have to be unique within an
// instantiation and made of letters and digits, without spaces.
std::string RowName(testing::TestParamInfo<WeldToleranceCase> const& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Tolerance, WeldVerticesTable,
                         testing::ValuesIn(OrvexTest::WeldToleranceCases()), RowName);

// Non-finite coordinates, which only the weld itself is asked about here.
INSTANTIATE_TEST_SUITE_P(NonFinite, WeldVerticesTable,
                         testing::Values(
                             // NaN sorts last; 0 - NaN is not above the tolerance, so it joins.
                             WeldToleranceCase{"NanJoinsThePrecedingGroup",
                                               {{{0, 0, 0}, {kNan, 0, 0}, {0, 0, 0}}},
                                               {{0, 0, 0}},
                                               {0, 0, 0}},
                             WeldToleranceCase{
                                 "NanPayloadsAreOneKey",
                                 {{{kNan, 1, 0}, {kNanPayload, 1, 0}, {kNegativeNan, 1, 0}}},
                                 {{kNan, 1, 0}},
                                 {0, 0, 0}},
                             WeldToleranceCase{"NanXLeavesYToDecide",
                                               {{{kNan, 5, 0}, {kNan, 1, 0}, {kNanPayload, 5, 0}}},
                                               {{kNan, 1, 0}, {kNan, 5, 0}},
                                               {1, 0, 1}},
                             // inf - inf is NaN, so equal infinities weld; opposite ones do not.
                             WeldToleranceCase{"Infinities",
                                               {{{kInf, 0, 0}, {-kInf, 0, 0}, {kInf, 0, 0}}},
                                               {{-kInf, 0, 0}, {kInf, 0, 0}},
                                               {1, 0, 1}},
                             // NaN sorts above +inf and joins its group.
                             WeldToleranceCase{"NanAfterInfinity",
                                               {{{kNan, 0, 0}, {kInf, 0, 0}, {1, 0, 0}}},
                                               {{1, 0, 0}, {kInf, 0, 0}},
                                               {1, 1, 0}}),
                         RowName);

// The outputs start out empty, so this shows that nothing is added for zero facets, not that older
// content is cleared.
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
  // Ascending by x, then y, then z: (0,1,0) comes before (1,0,0) although the facets mention it
  // last.
  ExpectPoints(vertices, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  // Six corners fall into four groups. The first facet's corners sort to places 0, 2 and 3; the
  // second shares places 0 and 3 and adds (0,1,0) at place 1.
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
  // The last facet's z of 1.0000005 is within the tolerance of 1 and joins that group. Its -0 ties
  // with 0 in x, so z decides the order and the exact 1 is the representative.
  ExpectPoints(normals, {{0, 0, 1}, {1, 0, 0}});
  EXPECT_EQ(normals[0], facets.starts[1]); // the least key of its group
  // One index per facet: facets 0 and 2 share the x normal at place 1, facets 1 and 3 the z normal
  // at place 0.
  EXPECT_EQ(normalIndices, (std::vector<std::uint32_t>{1, 0, 1, 0}));
}

// A coordinate decides only when one side is less than the other. Every comparison with NaN is
// false, so NaN acts like a tie here, while the weld's own order in the table above puts NaN last.
// The two must not be taken for the same order.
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
  // A failure prints only the first point, so a new row needs a first point that no other row
  // uses.
  for (Row const& row : rows)
    EXPECT_EQ(Orvex::Stl::PointLess(row.a.data(), row.b.data()), row.less)
        << row.a[0] << " " << row.a[1] << " " << row.a[2];
}

} // namespace
