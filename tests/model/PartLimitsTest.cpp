#include "model/STLPart.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Twelve floats per facet must stay countable in 32 bits.
TEST(PartLimitsTest, FacetCountFitsIndicesAtTheBoundary) {
  struct Case {
    std::uint64_t facetCount;
    bool fits;
  };
  const Case cases[] = {
      {0, true},           {1, true},
      {357913941, true},                            // 12 * n = 4294967292
      {357913942, false},                           // 12 * n = 4294967304
      {UINT32_MAX, false}, {UINT64_MAX / 3, false}, // 12 * n wraps in 64 bits
  };
  for (Case const& c : cases)
    EXPECT_EQ(Orvex::Stl::FacetCountFitsIndices(c.facetCount), c.fits) << c.facetCount;
}

} // namespace
