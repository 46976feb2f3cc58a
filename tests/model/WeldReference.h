#pragma once

// The weld written out step by step, as a reference for the production
// welder: an order array of key numbers, std::stable_sort with a comparator
// on the keys (keys it cannot tell apart stay in key-number order), then the
// grouping pass against each group's first key.

#include "model/Welding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest {

// Float less-than made a strict weak order: NaN above everything, all NaNs
// equal; -0 and +0 are equal already under <.
inline bool OrderLess(float a, float b) {
  bool const aNan = std::isnan(a);
  bool const bNan = std::isnan(b);
  if (aNan || bNan)
    return !aNan && bNan;
  return a < b;
}

// PointLess with OrderLess for each coordinate.
inline bool KeyOrderLess(const float* a, const float* b) {
  for (int c = 0; c < 3; ++c) {
    if (OrderLess(a[c], b[c]))
      return true;
    if (OrderLess(b[c], a[c]))
      return false;
  }
  return false;
}

inline bool KeysEquivalent(const float* a, const float* b) {
  return !KeyOrderLess(a, b) && !KeyOrderLess(b, a);
}

// The key pointers of a weld, by key number.
inline std::vector<const float*> NormalKeys(std::vector<const float*> const& facetStarts) {
  return facetStarts;
}

inline std::vector<const float*> VertexKeys(std::vector<const float*> const& facetStarts) {
  std::vector<const float*> keys;
  for (std::size_t e = 0; e < 3 * facetStarts.size(); ++e)
    keys.push_back(facetStarts[e / 3] + 3 + 3 * (e % 3));
  return keys;
}

// Facets held in one buffer, twelve floats each, with a pointer to each.
struct FacetFloats {
  std::vector<float> floats;
  std::vector<const float*> starts;

  explicit FacetFloats(std::vector<std::array<float, 12>> const& facets) {
    for (auto const& facet : facets)
      floats.insert(floats.end(), facet.begin(), facet.end());
    for (std::size_t f = 0; f < facets.size(); ++f)
      starts.push_back(floats.data() + 12 * f);
  }
  FacetFloats(FacetFloats const&) = delete;
  FacetFloats& operator=(FacetFloats const&) = delete;
};

struct WeldResult {
  std::vector<const float*> unique;
  std::vector<std::uint32_t> indices;
};

inline WeldResult ReferenceWeld(std::vector<const float*> const& keys) {
  WeldResult result;
  std::uint32_t const n = static_cast<std::uint32_t>(keys.size());
  if (n == 0)
    return result;
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return KeyOrderLess(keys[a], keys[b]);
  });

  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyGroups; // (key, group)
  keyGroups.reserve(n);
  std::vector<const float*> unique;
  unique.push_back(keys[order[0]]);
  std::uint32_t group = 0;
  keyGroups.emplace_back(order[0], group);
  for (std::uint32_t i = 1; i < n; ++i) {
    const float* representative = unique.back();
    const float* key = keys[order[i]];
    bool differs = false;
    for (int c = 0; c < 3 && !differs; ++c) {
      float const d = representative[c] - key[c];
      differs = std::fabs(static_cast<double>(d)) > Orvex::Stl::WeldTolerance;
    }
    if (differs) {
      unique.push_back(key);
      group = static_cast<std::uint32_t>(unique.size() - 1);
    }
    keyGroups.emplace_back(order[i], group);
  }

  result.unique.reserve(unique.size());
  result.unique.assign(unique.begin(), unique.end());
  result.indices.resize(n);
  for (auto const& keyGroup : keyGroups)
    result.indices[keyGroup.first] = keyGroup.second;
  return result;
}

// Ways to cut a weld's work that the results must not depend on, each
// forcing a different path: partitions of one bucket or a few keys (groups
// and runs of equal x cross partition and round boundaries), buckets so
// coarse that one holds far more than a partition.
struct NamedLayout {
  std::string name;
  Orvex::Stl::WeldLayout layout;
};

inline std::vector<NamedLayout> TestLayouts() {
  Orvex::Stl::WeldLayout tiny;
  tiny.partitionKeys = 1;
  tiny.roundKeys = 3;
  tiny.bucketBits = 12;
  Orvex::Stl::WeldLayout small;
  small.partitionKeys = 8;
  small.roundKeys = 40;
  small.bucketBits = 10;
  Orvex::Stl::WeldLayout coarse;
  coarse.partitionKeys = 4;
  coarse.bucketBits = 1;
  return {{"default", Orvex::Stl::WeldLayout()},
          {"one bucket per partition, rounds of three keys", tiny},
          {"partitions of eight keys, rounds of forty", small},
          {"two buckets, each larger than a partition", coarse}};
}

} // namespace OrvexTest
