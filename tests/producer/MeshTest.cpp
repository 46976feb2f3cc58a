/*
 * Checks the polygon mesh that the producer builds from STL bytes: its vertices, normals and
 * indices, and how it answers bad indices. Each test turns facets into file bytes, loads them
 * through LoadedStl and either queries the mesh directly or flattens it with ViewOf into a
 * MeshView of plain values. The mesh pointer comes from the producer inside LoadedStl, so that
 * object has to stay in scope while the pointer is used. Expected vertex lists are written in
 * ascending order, x first, and the polygon rows index into that order.
 */
#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/WeldToleranceCases.h"

#include <orvex/Exception.h>
#include <orvex/IPolygonMesh.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvex::IPolygonMesh;
using Orvex::Point3d;
using Orvex::STLProducerOptions;
using OrvexTest::LoadedStl;
using OrvexTest::MakeFacet;
using OrvexTest::TestFacet;

using Triple = std::array<float, 3>;

// What the host sees of a mesh, in plain values.
struct MeshView {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<double, 3>> normals;
  std::vector<std::array<std::uint32_t, 6>> polygons; // vertex indices, then normal indices

  // Exact comparison, order included. A view holding a NaN is unequal even to itself, so the
  // non-finite test checks index ranges instead of comparing views.
  bool operator==(MeshView const& o) const {
    return vertices == o.vertices && normals == o.normals && polygons == o.polygons;
  }
};

// Copies the values out, so a view stays usable whatever happens to the mesh. A wrong corner count
// is reported with EXPECT, since gtest's ASSERT macros need a void function, and corners 0 to 2
// are still read after such a failure.
MeshView ViewOf(IPolygonMesh const& mesh) {
  MeshView view;
  for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i) {
    Point3d p = mesh.VertexAt(i);
    view.vertices.push_back({p.x, p.y, p.z});
  }
  for (std::uint32_t i = 0; i < mesh.VertexNormalCount(); ++i) {
    Point3d p = mesh.VertexNormalAt(i);
    view.normals.push_back({p.x, p.y, p.z});
  }
  for (std::uint32_t i = 0; i < mesh.PolygonCount(); ++i) {
    Orvex::Polygon polygon = mesh.PolygonAt(i);
    EXPECT_EQ(polygon.CornerCount(), 3u);
    view.polygons.push_back({polygon.VertexIndexAt(0), polygon.VertexIndexAt(1),
                             polygon.VertexIndexAt(2), polygon.VertexNormalIndexAt(0),
                             polygon.VertexNormalIndexAt(1), polygon.VertexNormalIndexAt(2)});
  }
  return view;
}

// Float to double is exact: 0.1f becomes 0.100000001490116..., not the double 0.1, so a test can
// demand equality with no tolerance.
std::array<double, 3> Widened(Triple t) {
  return {static_cast<double>(t[0]), static_cast<double>(t[1]), static_cast<double>(t[2])};
}

TEST(MeshTest, OneFacetInEveryEncoding) {
  std::vector<TestFacet> facets = {MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0})};
  MeshView expected;
  expected.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}; // ascending order of the welded corners
  expected.normals = {{0, 0, 1}};
  // The corners were given as (1,0,0), (0,1,0), (0,0,0), which stand at 2, 1 and 0 in the sorted
  // list. The facet keeps its corner order; only the vertex list is sorted.
  expected.polygons = {{2, 1, 0, 0, 0, 0}};
  for (std::string const& bytes : {OrvexTest::BinaryStl(facets), OrvexTest::AsciiStl(facets),
                                   OrvexTest::AsciiStl(facets, "crlf", "\r\n")}) {
    LoadedStl loaded(bytes);
    IPolygonMesh* mesh = loaded.Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ViewOf(*mesh), expected);
  }
}

TEST(MeshTest, FixedAnswers) {
  STLProducerOptions inches;
  inches.SetUnitType(Orvex::UnitInch);
  for (STLProducerOptions const& options : {STLProducerOptions(), inches}) {
    LoadedStl loaded(OrvexTest::BinaryStl({MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0})}),
                     options);
    IPolygonMesh* mesh = loaded.Mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->Name().IsEmpty());
    EXPECT_EQ(mesh->GeometryValue1(), -1.0);
    EXPECT_EQ(mesh->GeometryValue2(), -1.0);
    EXPECT_EQ(mesh->GeometryValue3(), -1.0);
    EXPECT_EQ(mesh->MeshFlag(), 1u);
    // Both start at a unit the options do not hold, so a call that returned ValueSpecified without
    // writing its argument would fail below.
    Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
    Orvex::UnitTypeEnum displayUnit = Orvex::UnitUnknown;
    EXPECT_EQ(mesh->LengthUnit(unit), Orvex::ValueSpecified);
    EXPECT_EQ(mesh->DisplayLengthUnit(displayUnit), Orvex::ValueSpecified);
    EXPECT_EQ(unit, options.UnitType());
    EXPECT_EQ(displayUnit, options.UnitType());
  }
}

TEST(MeshTest, IndicesPastTheEndAreRejected) {
  LoadedStl loaded(OrvexTest::BinaryStl({MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0})}));
  IPolygonMesh* mesh = loaded.Mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_THROW(mesh->VertexAt(mesh->VertexCount()), std::out_of_range);
  EXPECT_THROW(mesh->PolygonAt(mesh->PolygonCount()), std::out_of_range);
  // Indices whose corner position 3 * index wraps in 32 bits.
  EXPECT_THROW(mesh->PolygonAt(0x55555556u), std::out_of_range);
  // With one facet, the index above, 0x55555556, times 3 is 0x100000002; cut to 32 bits that is 2,
  // a corner position that exists, so a check made after multiplying would let it through.
  // 0xFFFFFFFF wraps to 0xFFFFFFFD.
  EXPECT_THROW(mesh->PolygonAt(0xFFFFFFFFu), std::out_of_range);
  // Normals answer a bad index with GeneralException and a fixed message, unlike the two accessors
  // above. The message is part of what is checked, so EXPECT_THROW would not be enough.
  try {
    mesh->VertexNormalAt(mesh->VertexNormalCount());
    ADD_FAILURE() << "no exception";
  } catch (Orvex::GeneralException const& e) {
    EXPECT_EQ(e.Message().Str(), "Invalid vertex normal index.");
  }
}

// The welded vertices the host sees: each group's least point, the stored
// float widened to double, with corners indexed into them.
TEST(MeshTest, WeldedVerticesReachTheHostUnchanged) {
  std::vector<OrvexTest::WeldToleranceCase> cases = OrvexTest::WeldToleranceCases();
  // 0.1 has no exact binary form, so this row fails if a coordinate is rounded again on its way to
  // the host. Its three equal corners also weld to one vertex, which makes the indices 0, 0, 0.
  cases.push_back({"PointOneStaysAFloat",
                   {{{0.1f, 0, 0}, {0.1f, 0, 0}, {0.1f, 0, 0}}},
                   {{0.1f, 0, 0}},
                   {0, 0, 0}});
  for (OrvexTest::WeldToleranceCase const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedStl loaded(
        OrvexTest::BinaryStl({MakeFacet({0, 0, 1}, c.corners[0], c.corners[1], c.corners[2])}));
    IPolygonMesh* mesh = loaded.Mesh();
    ASSERT_NE(mesh, nullptr);
    MeshView view = ViewOf(*mesh);
    std::vector<std::array<double, 3>> expected;
    for (Triple const& v : c.vertices)
      expected.push_back(Widened(v));
    EXPECT_EQ(view.vertices, expected);
    // A facet whose corners weld together is still handed out as a polygon. ASSERT also guards the
    // indexing below.
    ASSERT_EQ(view.polygons.size(), 1u);
    EXPECT_EQ(view.polygons[0][0], c.indices[0]);
    EXPECT_EQ(view.polygons[0][1], c.indices[1]);
    EXPECT_EQ(view.polygons[0][2], c.indices[2]);
  }
}

TEST(MeshTest, FacetsShareWeldedCornersAndNormals) {
  // Two facets sharing the edge (1,0,0)-(0,1,0), with equal normals.
  LoadedStl loaded(OrvexTest::BinaryStl({
      MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
      MakeFacet({0, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}),
  }));
  IPolygonMesh* mesh = loaded.Mesh();
  ASSERT_NE(mesh, nullptr);
  // Six corners leave four vertices, as (1,0,0) and (0,1,0) each occur in both facets.
  EXPECT_EQ(mesh->VertexCount(), 4u);
  EXPECT_EQ(mesh->VertexNormalCount(), 1u);
  MeshView view = ViewOf(*mesh);
  // Vertices ascend: (0,0,0), (0,1,0), (1,0,0), (1,1,0).
  std::vector<std::array<std::uint32_t, 6>> expected = {{0, 2, 1, 0, 0, 0}, {2, 3, 1, 0, 0, 0}};
  // The second facet runs (1,0,0), (1,1,0), (0,1,0), hence 2, 3, 1.
  EXPECT_EQ(view.polygons, expected);
}

// Any bit pattern can stand in a binary record: the mesh still loads and
// hands out only indices that are in range.
TEST(MeshTest, NonFiniteCoordinatesGiveIndicesInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<TestFacet> facets = {
      MakeFacet({nan, 0, 1}, {nan, nan, nan}, {0, nan, 0}, {1, 2, nan}),
      MakeFacet({inf, -inf, 0}, {inf, 0, 0}, {-inf, 0, 0}, {nan, inf, -inf}),
      MakeFacet({-0.0f, 0, 1}, {-0.0f, -0.0f, -0.0f}, {0, 0, 0}, {nan, 0, 0}),
      MakeFacet({0, 0, 1}, {1, nan, 0}, {1, 0, 0}, {-0.0f, 1, 0}),
  };
  // Signalling NaNs and NaN payloads, bit for bit.
  TestFacet raw = MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Twelve values over four patterns shift the start by one in each triple: the normal begins with
  // pattern 0, the corners with patterns 3, 2 and 1. Copying the bytes avoids a float conversion
  // that might alter a signalling NaN.
  const std::uint32_t patterns[] = {0x7F800001u, 0xFFFFFFFFu, 0x7FC00000u, 0x80000000u};
  for (std::size_t k = 0; k < 12; ++k)
    std::memcpy(&raw.values[k], &patterns[k % 4], sizeof(float));
  facets.push_back(raw);
  // The list holds five distinct facets here, so twenty rounds add each of them four more times,
  // 25 in all. Repeats matter because NaN is unequal to itself, which upsets sorting and searching
  // by value.
  for (std::size_t copy = 0; copy < 20; ++copy) {
    TestFacet again = facets[copy % 5];
    facets.push_back(again);
  }

  LoadedStl loaded(OrvexTest::BinaryStl(facets));
  IPolygonMesh* mesh = loaded.Mesh();
  ASSERT_NE(mesh, nullptr);
  // No facet may be dropped for its coordinates.
  ASSERT_EQ(mesh->PolygonCount(), facets.size());
  ASSERT_GE(mesh->VertexCount(), 1u);
  ASSERT_GE(mesh->VertexNormalCount(), 1u);
  for (std::uint32_t i = 0; i < mesh->PolygonCount(); ++i) {
    Orvex::Polygon polygon = mesh->PolygonAt(i);
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
      EXPECT_LT(polygon.VertexIndexAt(corner), mesh->VertexCount());
      EXPECT_LT(polygon.VertexNormalIndexAt(corner), mesh->VertexNormalCount());
    }
  }
  ViewOf(*mesh); // every vertex and normal readable
}

TEST(MeshTest, MeshOutlivesADisposedPart) {
  LoadedStl loaded(OrvexTest::BinaryStl({
      MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
      MakeFacet({0, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}),
  }));
  IPolygonMesh* mesh = loaded.Mesh();
  ASSERT_NE(mesh, nullptr);
  MeshView before = ViewOf(*mesh);
  Orvex::UTF8String partId = loaded.File()->ChildAt(0).Value();
  // The mesh pointer was fetched beforehand and is used again below. Calling loaded.Mesh() at that
  // point would return null, as it goes through the part that is now gone.
  loaded.Producer().Dispose(partId);
  EXPECT_EQ(loaded.Producer().Load(partId), nullptr);
  EXPECT_EQ(ViewOf(*mesh), before);
}

} // namespace
