#include "model/Welding.h"

#include "tests/model/WeldReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The production welder against the reference sort-and-group on random facets
// built to hit the weld's sharp edges: coordinates within a few ULP of the
// tolerance from each other, -0 and +0, exact duplicates, NaN and infinities;
// every case under every test layout and both facet layouts.

namespace {

using OrvexTest::FacetFloats;
using OrvexTest::WeldResult;

float Bits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float StepUlps(float value, int steps) {
  float const towards =
      steps < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  for (int i = 0; i < std::abs(steps); ++i)
    value = std::nextafter(value, towards);
  return value;
}

std::vector<float> SmallValuesBothSigns() {
  std::vector<float> values;
  for (float magnitude : {1e-7f, 2.5e-7f, 3e-7f, 5e-7f, 7e-7f, 7.5e-7f, 9e-7f})
    for (int steps = -3; steps <= 3; ++steps) {
      values.push_back(StepUlps(magnitude, steps));
      values.push_back(-StepUlps(magnitude, steps));
    }
  return values;
}

// Coordinates that sit on the weld's edges.
std::vector<float> EdgeValues(bool withNanAndInfinity) {
  std::vector<float> values;
  for (float base : {0.0f, 1.0f, -2.0f, 0.25f, 16.0f}) {
    values.push_back(base);
    for (float offset : {1e-6f, -1e-6f, 5e-7f, 2e-6f}) {
      // base + offset and its neighbours: differences within ULPs of the tolerance.
      for (int steps = -2; steps <= 2; ++steps)
        values.push_back(StepUlps(base + offset, steps));
    }
    values.push_back(StepUlps(base, 1));
    values.push_back(StepUlps(base, -1));
  }
  // Small values of both signs: the difference of two of them is rounded
  // in single precision, which can carry it across the tolerance.
  for (float value : SmallValuesBothSigns())
    values.push_back(value);
  values.push_back(-0.0f);
  values.push_back(Bits(0x00000001u)); // smallest denormal
  values.push_back(Bits(0x80000001u));
  if (withNanAndInfinity) {
    values.push_back(std::numeric_limits<float>::infinity());
    values.push_back(-std::numeric_limits<float>::infinity());
    values.push_back(std::numeric_limits<float>::quiet_NaN());
    values.push_back(Bits(0x7fc01234u)); // NaN with a payload
    values.push_back(Bits(0xffc00000u)); // negative NaN
    values.push_back(Bits(0x7f800001u)); // signalling NaN pattern
    values.push_back(std::numeric_limits<float>::max());
    values.push_back(std::numeric_limits<float>::lowest());
  }
  return values;
}

// Random facets whose coordinates come from a small random subset of pool,
// so that exact duplicates and near twins are frequent.
std::vector<std::array<float, 12>> RandomFacets(std::mt19937& random,
                                                std::vector<float> const& pool,
                                                std::size_t facetCount, std::size_t subsetSize) {
  std::vector<float> subset;
  std::uniform_int_distribution<std::size_t> pickPool(0, pool.size() - 1);
  for (std::size_t i = 0; i < subsetSize; ++i)
    subset.push_back(pool[pickPool(random)]);
  std::uniform_int_distribution<std::size_t> pick(0, subset.size() - 1);
  std::vector<std::array<float, 12>> facets(facetCount);
  for (auto& facet : facets)
    for (float& value : facet)
      value = subset[pick(random)];
  return facets;
}

// The same groups and the same representative keys as the reference, for
// the facets back to back and reached in reverse (one run per facet), under
// every given layout.
void ExpectBothWeldsMatch(
    std::vector<std::array<float, 12>> const& facetValues,
    std::vector<OrvexTest::NamedLayout> const& layouts = OrvexTest::TestLayouts()) {
  FacetFloats const facets(facetValues);
  std::vector<const float*> const reversed(facets.starts.rbegin(), facets.starts.rend());
  for (std::vector<const float*> const* starts : {&facets.starts, &reversed}) {
    Orvex::Stl::WeldFacets const view = Orvex::Stl::WeldFacets::FromStarts(*starts);
    WeldResult const normalReference = OrvexTest::ReferenceWeld(OrvexTest::NormalKeys(*starts));
    WeldResult const vertexReference = OrvexTest::ReferenceWeld(OrvexTest::VertexKeys(*starts));
    for (OrvexTest::NamedLayout const& layout : layouts) {
      SCOPED_TRACE(layout.name + (starts == &reversed ? ", reversed" : ""));
      std::vector<const float*> unique;
      std::vector<std::uint32_t> indices;
      Orvex::Stl::WeldNormals(view, unique, indices, layout.layout);
      ASSERT_EQ(indices, normalReference.indices);
      ASSERT_EQ(unique, normalReference.unique);
      Orvex::Stl::WeldVertices(view, unique, indices, layout.layout);
      ASSERT_EQ(indices, vertexReference.indices);
      ASSERT_EQ(unique, vertexReference.unique);
    }
  }
}

TEST(WeldDifferential, EdgeValuesWithAndWithoutNanAndInfinity) {
  for (bool withNan : {false, true}) {
    SCOPED_TRACE(withNan ? "with NaN and infinity" : "without NaN");
    std::mt19937 random(withNan ? 2 : 1);
    std::vector<float> const pool = EdgeValues(withNan);
    std::uniform_int_distribution<std::size_t> facetCount(1, 40), subsetSize(1, 12);
    for (int trial = 0; trial < 3000; ++trial) {
      SCOPED_TRACE(trial);
      ExpectBothWeldsMatch(RandomFacets(random, pool, facetCount(random), subsetSize(random)));
      if (HasFailure())
        return;
    }
  }
}

TEST(WeldDifferential, OppositeSignsNearTolerance) {
  std::mt19937 random(5);
  std::vector<float> const pool = SmallValuesBothSigns();
  for (int trial = 0; trial < 1000; ++trial) {
    SCOPED_TRACE(trial);
    ExpectBothWeldsMatch(RandomFacets(random, pool, 10, 6));
    if (HasFailure())
      return;
  }
}

TEST(WeldDifferential, ArbitraryBitPatterns) {
  // Anything a binary record can hold, drawn from a few patterns per trial.
  std::mt19937 random(3);
  std::uniform_int_distribution<std::uint32_t> anyBits;
  for (int trial = 0; trial < 500; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<float> pool;
    for (int i = 0; i < 16; ++i)
      pool.push_back(Bits(anyBits(random)));
    ExpectBothWeldsMatch(RandomFacets(random, pool, 30, 8));
    if (HasFailure())
      return;
  }
}

TEST(WeldDifferential, LargeJitteredGrid) {
  // Many distinct keys, so the table grows and every digit of the sort
  // varies: grid points with jitter of up to a few tolerances, signs mixed.
  std::mt19937 random(4);
  std::uniform_int_distribution<int> cell(-40, 40);
  std::uniform_int_distribution<int> jitter(-3, 3);
  auto coordinate = [&] {
    float const base = static_cast<float>(cell(random)) * 0.001f;
    return base + static_cast<float>(jitter(random)) * 4e-7f;
  };
  std::vector<std::array<float, 12>> facets(40000);
  for (auto& facet : facets)
    for (float& value : facet)
      value = coordinate();
  ExpectBothWeldsMatch(facets);
}

TEST(WeldDifferential, GroupsAcrossPartitions) {
  // Chains of keys 3e-7 apart around 0 (both signs), where the tolerance
  // spans many buckets: groups start and end inside partitions, rounds and
  // the sign change of the images alike.
  std::vector<std::array<float, 12>> facets;
  for (int i = -60; i < 60; ++i) {
    float const x = static_cast<float>(i) * 3e-7f;
    facets.push_back({x, 1, 2, x, 0.5f, -0.0f, -x, 0.5f, 0, x, x, x});
  }
  std::mt19937 random(6);
  std::shuffle(facets.begin(), facets.end(), random);
  ExpectBothWeldsMatch(facets);
}

TEST(WeldDifferential, LastRoundOfAFewKeys) {
  // x spread over many buckets and rounds of two keys: the last round holds
  // a tiny share of the keys, so its groups skip the gather pass. Duplicated
  // corners make the collapse path take it too.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  std::vector<std::array<float, 12>> facets(500);
  for (auto& facet : facets)
    for (float& value : facet)
      value = coordinate(random);
  for (std::size_t f = 1; f < facets.size(); f += 2)
    std::copy(facets[f - 1].begin() + 3, facets[f - 1].begin() + 6, facets[f].begin() + 6);
  Orvex::Stl::WeldLayout fine;
  fine.partitionKeys = 1;
  fine.roundKeys = 2;
  fine.bucketBits = 24;
  ExpectBothWeldsMatch(facets, {{"one key per partition, rounds of two keys", fine}});
}

TEST(WeldDifferential, AllKeysEqual) {
  // One distinct key: every digit of the sort is the same.
  std::vector<std::array<float, 12>> facets(100);
  for (auto& facet : facets)
    facet.fill(-3.5f);
  ExpectBothWeldsMatch(facets);
}

} // namespace
