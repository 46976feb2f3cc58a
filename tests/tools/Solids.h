#pragma once

#include "tests/support/StlBytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace OrvexToolTest {

// The twelve facets of the axis-aligned box from low to high, wound
// counter-clockwise seen from outside, with outward normals. Face order:
// -z, +z, -y, +y, -x, +x; both facets of face k carry faceWords[k].
std::vector<OrvexTest::TestFacet> BoxFacets(std::array<float, 3> low, std::array<float, 3> high,
                                            std::array<std::uint16_t, 6> faceWords = {});

} // namespace OrvexToolTest
