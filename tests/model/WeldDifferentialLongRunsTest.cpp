// The welder against the reference sort-and-group on inputs large enough for
// the sort's bulk paths: thousands of distinct keys that agree on the top
// bits of x, long runs of keys with exactly the same x (ordered by y and z
// afterwards; all keys in one run), and the near twins at the tolerance
// inside them, under every test layout.

#include "model/Welding.h"

#include "tests/model/WeldReference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using OrvexTest::FacetFloats;

void ExpectSameAsReference(std::vector<const float*> const& keys,
                           std::vector<const float*> const& unique,
                           std::vector<std::uint32_t> const& indices) {
  OrvexTest::WeldResult const reference = OrvexTest::ReferenceWeld(keys);
  ASSERT_EQ(indices, reference.indices);
  ASSERT_EQ(unique, reference.unique);
}

struct LongRunCase {
  const char* why;
  std::size_t facetCount;
  std::function<float(std::mt19937&)> x;
  std::function<float(std::mt19937&)> y;
  std::function<float(std::mt19937&)> z;
};

float Pick(std::mt19937& random, std::vector<float> const& values) {
  return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
}

TEST(WeldDifferential, LongRunsAndCrowdedParts) {
  // y and z on a grid with jitter of a few tolerances: near twins that weld
  // or not, exact duplicates, both signs and -0.
  auto jitteredGrid = [](std::mt19937& random) {
    float const cell = static_cast<float>(std::uniform_int_distribution<int>(-30, 30)(random));
    float const jitter = static_cast<float>(std::uniform_int_distribution<int>(-3, 3)(random));
    float const value = cell * 0.01f + jitter * 4e-7f;
    return value == 0 && random() % 2 ? -0.0f : value;
  };
  auto wide = [](std::mt19937& random) {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
  };
  std::vector<LongRunCase> const cases = {
      {"a few x values: runs of thousands of keys with the same x", 6000,
       [](std::mt19937& random) {
         return Pick(random, {-0.5f, -0.0f, 0.0f, 0.5f, 3.0f});
       },
       jitteredGrid, jitteredGrid},
      {"the same runs with y in [1, 1.5): one radix digit of y never varies", 6000,
       [](std::mt19937& random) {
         return Pick(random, {-0.5f, 0.0f, 0.5f});
       },
       [](std::mt19937& random) {
         return 1.0f +
                static_cast<float>(std::uniform_int_distribution<int>(0, 3000)(random)) * 0x1p-13f;
       },
       jitteredGrid},
      {"distinct x sharing their top bits: one crowded part ordered by x", 6000,
       [](std::mt19937& random) {
         return 1.0f +
                static_cast<float>(std::uniform_int_distribution<int>(0, 4000)(random)) * 0x1p-20f;
       },
       jitteredGrid, jitteredGrid},
      {"every key shares one x: one bucket, far larger than a partition", 3000,
       [](std::mt19937&) { return 0.75f; }, jitteredGrid, jitteredGrid},
      {"every key shares x and y: z alone decides", 3000, [](std::mt19937&) { return -2.0f; },
       [](std::mt19937&) { return 0.125f; }, jitteredGrid},
      {"x a step from the tolerance apart, y and z from a wide pool", 5000,
       [](std::mt19937& random) {
         return Pick(random, {0.25f, std::nextafter(0.25f + 1e-6f, 1.0f), 0.25f + 1e-6f,
                              std::nextafter(0.25f + 1e-6f, 0.0f), 0.25f + 2e-6f});
       },
       wide, wide},
  };
  std::mt19937 random(11);
  for (LongRunCase const& row : cases) {
    SCOPED_TRACE(row.why);
    std::vector<std::array<float, 12>> facets(row.facetCount);
    for (auto& facet : facets)
      for (int point = 0; point < 4; ++point) {
        facet[3 * point] = row.x(random);
        facet[3 * point + 1] = row.y(random);
        facet[3 * point + 2] = row.z(random);
      }
    FacetFloats const buffer(facets);
    // The facets back to back in one buffer, as a binary file gives them,
    // and the same facets reached in reverse, as from separate chunks.
    std::vector<const float*> const reversed(buffer.starts.rbegin(), buffer.starts.rend());
    for (std::vector<const float*> const* starts : {&buffer.starts, &reversed}) {
      Orvex::Stl::WeldFacets const view = Orvex::Stl::WeldFacets::FromStarts(*starts);
      for (OrvexTest::NamedLayout const& layout : OrvexTest::TestLayouts()) {
        SCOPED_TRACE(layout.name + (starts == &reversed ? ", reversed" : ""));
        std::vector<const float*> unique;
        std::vector<std::uint32_t> indices;
        Orvex::Stl::WeldNormals(view, unique, indices, layout.layout);
        ExpectSameAsReference(OrvexTest::NormalKeys(*starts), unique, indices);
        Orvex::Stl::WeldVertices(view, unique, indices, layout.layout);
        ExpectSameAsReference(OrvexTest::VertexKeys(*starts), unique, indices);
      }
    }
  }
}

} // namespace
