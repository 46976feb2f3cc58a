/*
 * Compares ComputeMeshStatistics with a plain reference and with values worked out by hand. MeshOf
 * turns lists of vertices and polygons into a mesh. CheckedStatistics then computes the reference
 * once, runs the tool under three partition settings and hands each result to ExpectSame. The
 * meshes are small solids, variants of a shuffled torus and the files of a corpus if there is one.
 * A death test drives EdgeSharingTally directly, whose calls go in the order Count, BeginPlacing,
 * Place, Finish.
 */
#include "tools/host/MeshStatistics.h"
#include "tests/support/CorpusManifest.h"
#include "tests/tools/ReferenceMeshStatistics.h"
#include "tools/host/MeshData.h"
#include "tools/orvex-stl/session/ProducerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace OrvexToolTest {
namespace {

using OrvexHost::ComputeMeshStatistics;
using OrvexHost::MeshData;
using OrvexHost::MeshStatistics;
using Polygons = std::vector<std::vector<std::uint32_t>>;

// Comparing bytes tells -0.0 from 0.0, which == would not, and lets a NaN match a NaN of the same
// bits, which == would refuse.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tool and the reference sum in other orders about other points, so
// their sums agree to rounding only: each of the n terms of either sum is
// rounded a few times, which stays below n * 2^-53 of the sum of the terms'
// magnitudes, far below this for the meshes here (up to 10^5 polygons).
// A wrong formula, a missed or doubled polygon is off by more.
constexpr double kSumTolerance = 1e-9;

// Agree to kSumTolerance of magnitude, or both not finite.
void ExpectClose(const char* what, double fast, double plain, double magnitude) {
  // A difference from NaN or between two infinities is no number to hold against a tolerance, so
  // here it is enough that both are not finite; which kind each one is does not matter.
  if (!std::isfinite(plain)) {
    EXPECT_FALSE(std::isfinite(fast)) << what << ": " << fast;
    return;
  }
  // The allowance grows with the magnitude: an area of 6 may differ by 6e-9, and a magnitude of 0
  // asks for equal values.
  EXPECT_NEAR(fast, plain, kSumTolerance * magnitude) << what;
}

// Every field equal, the area and the volume to rounding (the volume only
// where it means something, on a closed mesh).
void ExpectSame(MeshStatistics const& fast, ReferenceStatistics const& reference) {
  MeshStatistics const& plain = reference.stats;
  EXPECT_EQ(fast.hasBounds, plain.hasBounds);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_TRUE(SameBits(fast.boundsMin[axis], plain.boundsMin[axis])) << axis;
    EXPECT_TRUE(SameBits(fast.boundsMax[axis], plain.boundsMax[axis])) << axis;
  }
  EXPECT_EQ(fast.nonFiniteVertices, plain.nonFiniteVertices);
  ExpectClose("area", fast.surfaceArea, plain.surfaceArea, plain.surfaceArea);
  EXPECT_EQ(fast.closed, plain.closed);
  EXPECT_EQ(fast.openEdges, plain.openEdges);
  EXPECT_EQ(fast.overSharedEdges, plain.overSharedEdges);
  EXPECT_EQ(fast.sameDirectionEdges, plain.sameDirectionEdges);
  EXPECT_EQ(fast.unbalancedEdges, plain.unbalancedEdges);
  // The terms of a volume have signs and may cancel, so the tolerance is taken from the
  // reference's volumeMagnitude and not from the volume, which can be tiny beside its terms.
  if (plain.closed)
    ExpectClose("volume", fast.volume, plain.volume, reference.volumeMagnitude);
  EXPECT_EQ(fast.degeneratePolygons, plain.degeneratePolygons);
  EXPECT_EQ(fast.nonFinitePolygons, plain.nonFinitePolygons);
  // ASSERT leaves this function when the sizes differ, so the loop below cannot read past the end
  // of the shorter list. The caller still goes on.
  ASSERT_EQ(fast.colorUsage.size(), plain.colorUsage.size());
  for (std::size_t i = 0; i < fast.colorUsage.size(); ++i) {
    EXPECT_EQ(fast.colorUsage[i].paletteIndex, plain.colorUsage[i].paletteIndex) << i;
    EXPECT_EQ(fast.colorUsage[i].polygonCount, plain.colorUsage[i].polygonCount) << i;
  }
}

// The default tally, and tallies with one and with three partitions (each
// partition many vertices), against the plain form.
MeshStatistics CheckedStatistics(MeshData const& mesh) {
  ReferenceStatistics const plain = ReferenceMeshStatistics(mesh);
  MeshStatistics const fast = ComputeMeshStatistics(mesh);
  ExpectSame(fast, plain);
  // The partition limit may change how the work is split but no result, so the same reference
  // serves for each run.
  for (std::uint32_t partitionLimit : {1u, 3u}) {
    SCOPED_TRACE(partitionLimit);
    ExpectSame(ComputeMeshStatistics(mesh, partitionLimit), plain);
  }
  return fast;
}

// Without polygonPalette the mesh gets no palette and no colours. Otherwise there is one palette
// index for each polygon, in the order of the polygons.
MeshData MeshOf(std::vector<std::array<float, 3>> vertices, Polygons const& polygons,
                std::vector<std::uint32_t> polygonPalette = {}) {
  MeshData mesh;
  mesh.vertices = std::move(vertices);
  for (auto const& polygon : polygons) {
    mesh.vertexIndices.insert(mesh.vertexIndices.end(), polygon.begin(), polygon.end());
    // Ends the polygon whose corners were just appended, so it has to come after the insert and
    // once for each polygon, even an empty one.
    mesh.EndPolygon();
  }
  // The palette is made just long enough for the largest index: indices 0, 6 and 2 give seven
  // default entries.
  std::uint32_t paletteSize = 0;
  for (std::uint32_t index : polygonPalette)
    paletteSize = std::max(paletteSize, index + 1);
  mesh.palette.resize(paletteSize);
  mesh.polygonPalette = std::move(polygonPalette);
  return mesh;
}

// The counts a mesh must give. An edge used once is open, one used more than twice is over-shared,
// and one used exactly twice the same way is a same-direction edge. An edge is unbalanced when its
// uses one way and the other differ in number, so it may also be in one of the other counts. A
// closed mesh has at least one edge and no unbalanced one.
struct SharingCase {
  const char* why;
  MeshData mesh;
  bool closed;
  std::uint64_t openEdges;
  std::uint64_t overSharedEdges;
  std::uint64_t sameDirectionEdges;
  std::uint64_t unbalancedEdges;
};

TEST(MeshStatisticsTest, HowSmallMeshesShareTheirEdges) {
  std::vector<std::array<float, 3>> const tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Polygons const outward = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  Polygons flipped = outward;
  // Facet {1, 2, 3} becomes {3, 2, 1} and now runs 3-2, 2-1 and 1-3, just as its neighbours {0, 3,
  // 2}, {0, 2, 1} and {0, 1, 3} do.
  std::reverse(flipped[3].begin(), flipped[3].end());
  Polygons fin = outward;
  fin.push_back({1, 2, 0}); // a third polygon on edge 1-2 (and on 0-1, 0-2)
  Polygons twice = outward;
  twice.insert(twice.end(), outward.begin(), outward.end());
  std::vector<std::array<float, 3>> const cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  Polygons const quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                          {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  // A cone of 40 facets: the apex's bucket holds 80 uses, past the small sort.
  std::vector<std::array<float, 3>> cone = {{0, 0, 1}};
  Polygons coneFacets;
  std::vector<std::uint32_t> base;
  for (std::uint32_t k = 0; k < 40; ++k) {
    float const angle = static_cast<float>(k) * 6.2831853f / 40;
    cone.push_back({std::cos(angle), std::sin(angle), 0});
    coneFacets.push_back({0, 1 + k, 1 + (k + 1) % 40});
    // Inserting at the front gives the base the order 40, 39, ... 1. Facet k runs along the rim
    // from 1 + k to the next corner, so the base has to run the other way for the cone to be
    // closed.
    base.insert(base.begin(), 1 + k);
  }
  coneFacets.push_back(base);

  // The numbers are in the order of the fields: closed, open, over-shared, same-direction,
  // unbalanced. In the fin each of the edges 0-1, 1-2 and 0-2 has two uses one way and one the
  // other, which makes it over-shared and unbalanced, but not same-direction, since it has three
  // uses.
  const SharingCase cases[] = {
      {"tetrahedron wound outward", MeshOf(tetra, outward), true, 0, 0, 0, 0},
      {"one facet turned over: its three edges go the same way twice", MeshOf(tetra, flipped),
       false, 0, 0, 3, 3},
      {"a fin: three edges used three times", MeshOf(tetra, fin), false, 0, 3, 0, 3},
      {"the tetrahedron twice: every edge used four times, twice each way", MeshOf(tetra, twice),
       true, 0, 6, 0, 0},
      {"one facet: every edge once", MeshOf(tetra, {{0, 1, 2}}), false, 3, 0, 0, 3},
      {"a cube without one side", MeshOf(cube, Polygons(quads.begin(), quads.end() - 1)), false, 4,
       0, 0, 4},
      {"no polygons: no edge", MeshOf(tetra, {}), false, 0, 0, 0, 0},
      {"corners that coincide give no edge", MeshOf(tetra, {{1, 1, 1}, {2, 2}}), false, 0, 0, 0, 0},
      {"a polygon folding back on itself uses its edge both ways", MeshOf(tetra, {{0, 1, 0}}), true,
       0, 0, 0, 0},
      {"cube of quads", MeshOf(cube, quads), true, 0, 0, 0, 0},
      {"cone with a 40-corner base", MeshOf(cone, coneFacets), true, 0, 0, 0, 0},
  };
  for (SharingCase const& c : cases) {
    SCOPED_TRACE(c.why);
    // Holds the tool against the reference first; the numbers below then catch a mistake that both
    // might share.
    MeshStatistics const stats = CheckedStatistics(c.mesh);
    EXPECT_EQ(stats.closed, c.closed);
    EXPECT_EQ(stats.openEdges, c.openEdges);
    EXPECT_EQ(stats.overSharedEdges, c.overSharedEdges);
    EXPECT_EQ(stats.sameDirectionEdges, c.sameDirectionEdges);
    EXPECT_EQ(stats.unbalancedEdges, c.unbalancedEdges);
  }
  EXPECT_EQ(ComputeMeshStatistics(MeshOf(cube, quads)).volume, 1.0);
  // Both copies count, each with 1/6. That sum has no exact binary form, hence a tolerance here
  // and none for the cube's 1.0.
  EXPECT_NEAR(ComputeMeshStatistics(MeshOf(tetra, twice)).volume, 2.0 / 6, 1e-12);
}

// A closed torus of n x m quads split into triangles, wound consistently,
// its polygons shuffled; the variants spoil it in the ways the statistics
// tell apart.
MeshData Torus(std::uint32_t n, std::uint32_t m, std::mt19937& random) {
  std::vector<std::array<float, 3>> vertices;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < m; ++j) {
      // The tube has radius 1 and runs round a ring of radius 3. Moving it by 1000 and -50 makes
      // the coordinates large beside the shape, which puts the rounding of the sums to the test.
      double const u = 6.283185307179586 * i / n, v = 6.283185307179586 * j / m;
      vertices.push_back({static_cast<float>((3 + std::cos(v)) * std::cos(u) + 1000),
                          static_cast<float>((3 + std::cos(v)) * std::sin(u) - 50),
                          static_cast<float>(std::sin(v))});
    }
  // Vertex (i, j) has number i * m + j, the order of the loop above. Both indices wrap, so the
  // last row and column join the first: with n = 300 and m = 70, at(300, 5) is 5.
  auto at = [&](std::uint32_t i, std::uint32_t j) { return (i % n) * m + j % m; };
  Polygons polygons;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < m; ++j) {
      // The two triangles of a quad run along their common diagonal in opposite directions, as
      // neighbours in a closed mesh must.
      polygons.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      polygons.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  std::shuffle(polygons.begin(), polygons.end(), random);
  std::vector<std::uint32_t> palette(polygons.size());
  for (std::uint32_t& index : palette)
    index = static_cast<std::uint32_t>(random() % 7);
  return MeshOf(std::move(vertices), polygons, std::move(palette));
}

#ifndef NDEBUG
// The tally's protocol, asserted in the test builds: the uses placed are the
// uses counted, or a word would be written past its partition or read
// unwritten.
TEST(EdgeSharingTallyDeathTest, PlacingOtherUsesThanCountedFails) {
  // Counts one use each of the edges 0-1 and 1-2, then places whatever the caller gives, so that
  // the two passes can be made to disagree.
  auto tally = [](std::vector<std::pair<std::uint32_t, std::uint32_t>> const& placed) {
    OrvexHost::EdgeSharingTally edges(4);
    edges.Count(0, 1);
    edges.Count(1, 2);
    edges.BeginPlacing();
    for (auto const& [a, b] : placed)
      edges.Place(a, b);
    edges.Finish();
  };
  EXPECT_DEATH(tally({{0, 1}, {1, 2}, {1, 0}}), "more uses placed than counted");
  EXPECT_DEATH(tally({{0, 1}}), "fewer uses placed than counted");
  // Two uses counted and two placed, yet this must fail: equal totals are not enough when a use
  // lands where none was counted.
  EXPECT_DEATH(tally({{0, 1}, {2, 3}}), "more uses placed than counted");
}
#endif

TEST(MeshStatisticsTest, GeneratedMeshesGiveWhatThePlainFormGives) {
  // The fixed seed repeats the same draws in each run. The torus and the variants below share this
  // generator in order, so a change in one row also changes the draws of the rows after it.
  std::mt19937 random(18);
  MeshData const torus = Torus(300, 70, random);
  auto polygonsOf = [](MeshData const& mesh) {
    Polygons polygons;
    // The begin and end come from two calls of Corners, so both must refer to the same stored
    // corners.
    for (std::size_t p = 0; p < mesh.PolygonCount(); ++p)
      polygons.emplace_back(mesh.Corners(p).begin(), mesh.Corners(p).end());
    return polygons;
  };
  Polygons const whole = polygonsOf(torus);
  // Each variant starts from fresh copies of the torus, so changes do not add up from row to row.
  // The colours are left out.
  auto variant = [&](auto&& change) {
    Polygons polygons = whole;
    std::vector<std::array<float, 3>> vertices = torus.vertices;
    change(polygons, vertices);
    return MeshOf(vertices, polygons);
  };
  // The size must not be 0. The same index may come up again, so the counts in the loops below are
  // upper limits: a facet turned over twice is as it was.
  auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
  struct Variant {
    const char* why;
    MeshData mesh;
  };
  Variant const variants[] = {
      {"closed and consistent, with colours", torus},
      {"some facets turned over", variant([&](Polygons& polygons, auto&) {
         for (int k = 0; k < 50; ++k) {
           auto& polygon = polygons[pick(polygons.size())];
           std::reverse(polygon.begin(), polygon.end());
         }
       })},
      {"some facets missing", variant([&](Polygons& polygons, auto&) {
         // The index is drawn from the current size each time, because the list shrinks with each
         // erase.
         for (int k = 0; k < 30; ++k)
           polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(pick(polygons.size())));
       })},
      {"some facets twice", variant([&](Polygons& polygons, auto&) {
         for (int k = 0; k < 30; ++k)
           polygons.push_back(polygons[pick(polygons.size())]);
       })},
      {"non-finite and collapsed corners", variant([&](Polygons& polygons, auto& vertices) {
         vertices[pick(vertices.size())][1] = std::numeric_limits<float>::quiet_NaN();
         vertices[pick(vertices.size())][2] = std::numeric_limits<float>::infinity();
         for (int k = 0; k < 20; ++k) {
           auto& polygon = polygons[pick(polygons.size())];
           // Facet {a, b, c} becomes {a, a, c}: its neighbours across a-b and b-c lose their
           // partner, and a-c gets one more use.
           polygon[1] = polygon[0];
         }
       })},
      {"vertices renumbered at random", variant([&](Polygons& polygons, auto& vertices) {
         // Vertex i moves to order[i] and each corner is renamed to match, so the shape stays the
         // same and only the numbering changes.
         std::vector<std::uint32_t> order(vertices.size());
         for (std::uint32_t i = 0; i < order.size(); ++i)
           order[i] = i;
         std::shuffle(order.begin(), order.end(), random);
         // The loop below overwrites vertices in an order unlike the one it reads in, so it needs
         // the old positions from a copy.
         auto const old = vertices;
         for (std::size_t i = 0; i < order.size(); ++i)
           vertices[order[i]] = old[i];
         for (auto& polygon : polygons)
           for (auto& index : polygon)
             index = order[index];
       })},
  };
  for (Variant const& v : variants) {
    SCOPED_TRACE(v.why);
    CheckedStatistics(v.mesh);
  }
  // Makes sure that the torus is closed and that the turned facets show, as agreement with the
  // reference alone would not prove either.
  EXPECT_TRUE(ComputeMeshStatistics(torus).closed);
  EXPECT_GT(ComputeMeshStatistics(variants[1].mesh).sameDirectionEdges, 0u);
}

TEST(MeshStatisticsTest, CorpusFilesGiveWhatThePlainFormGives) {
  std::vector<OrvexTest::CorpusFile> const files = OrvexTest::ReadCorpusManifest(ORVEX_CORPUS_DIR);
  if (files.empty())
    GTEST_SKIP() << "no corpus at " ORVEX_CORPUS_DIR;
  for (OrvexTest::CorpusFile const& file : files) {
    SCOPED_TRACE(file.path);
    OrvexTool::ProducerSession session(std::string(ORVEX_CORPUS_DIR) + "/" + file.path,
                                       OrvexHost::LoadSettings{});
    // A file that gives no mesh has nothing to compare, and the pointer is dereferenced below.
    if (session.Mesh() == nullptr)
      continue;
    CheckedStatistics(
        OrvexHost::ReadMeshData(session.Producer(), *session.Mesh(), OrvexHost::NormalsRead::No));
  }
}

// Values worked out by hand, on both the tool and the reference.
TEST(MeshStatisticsTest, AreasVolumesAndDegeneratePolygonsWorkedOutByHand) {
  float const inf = std::numeric_limits<float>::infinity();
  float const nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::array<float, 3>> const tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Polygons const outward = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  std::vector<std::array<float, 3>> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  Polygons const quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                          {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  std::vector<std::array<float, 3>> farCube = cube;
  // These whole numbers are exact in float, so the moved cube keeps sides of exactly 1 and the
  // same area and volume.
  for (auto& v : farCube)
    v = {v[0] + 1000, v[1] - 50, v[2] + 3};
  // A right triangle of area 1/2 and one more triangle.
  auto withTriangle = [](std::array<float, 3> a, std::array<float, 3> b) {
    // Both triangles start at the origin. The first adds 0.5, so an expected area of 0.5 means
    // that the second, through a and b, added nothing.
    return MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, a, b}, {{0, 1, 2}, {0, 3, 4}});
  };
  double const noVolume = std::numeric_limits<double>::quiet_NaN(); // not closed
  // A NaN volume marks a mesh that is not closed, whose volume is not checked. nonFinite comes
  // last with a default, so most rows can leave it out.
  struct Case {
    const char* why;
    MeshData mesh;
    double area;
    double volume;
    std::uint64_t degenerate;
    std::uint64_t nonFinite = 0;
  };
  // In the last row the cross product of (inf, 1, 1) and (1, inf, 1) is (-inf, -inf, inf), so
  // looking for NaN alone would miss that polygon.
  Case const cases[] = {
      {"tetrahedron: three right triangles and an equilateral one of side sqrt 2",
       MeshOf(tetra, outward), 1.5 + std::sqrt(3.0) / 2, 1.0 / 6, 0},
      {"tetrahedron wound inward", MeshOf(tetra, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}),
       1.5 + std::sqrt(3.0) / 2, -1.0 / 6, 0},
      {"unit cube of quads", MeshOf(cube, quads), 6, 1, 0},
      {"unit cube of quads far from the origin", MeshOf(farCube, quads), 6, 1, 0},
      {"corners that coincide", MeshOf(tetra, {{1, 1, 1}, {2, 2}, {0, 1, 2}}), 0.5, noVolume, 2},
      {"distinct corners on one line", withTriangle({2, 2, 0}, {3, 3, 0}), 0.5, noVolume, 1},
      {"a NaN corner", withTriangle({nan, 0, 0}, {0, 0, 1}), 0.5, noVolume, 0, 1},
      {"an infinite corner", withTriangle({inf, 0, 0}, {0, 0, 1}), 0.5, noVolume, 0, 1},
      {"two infinite corners, whose cross product is infinite rather than NaN",
       withTriangle({inf, 1, 1}, {1, inf, 1}), 0.5, noVolume, 0, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    // The reference has to meet the same numbers, or the other tests would compare the tool with a
    // wrong model.
    for (MeshStatistics const& stats :
         {CheckedStatistics(c.mesh), ReferenceMeshStatistics(c.mesh).stats}) {
      EXPECT_NEAR(stats.surfaceArea, c.area, 1e-12);
      if (!std::isnan(c.volume)) {
        EXPECT_TRUE(stats.closed);
        EXPECT_NEAR(stats.volume, c.volume, 1e-12);
      }
      EXPECT_EQ(stats.degeneratePolygons, c.degenerate);
      EXPECT_EQ(stats.nonFinitePolygons, c.nonFinite);
    }
  }
}

} // namespace
} // namespace OrvexToolTest
