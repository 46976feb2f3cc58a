#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest {

// The weld's rules on the three corners of one facet with finite
// coordinates: which corners become one vertex (each group's least point,
// groups in ascending order) and the vertex each corner gets. The same rows
// run on the weld alone and through the mesh a host sees.
struct WeldToleranceCase {
  std::string name;
  std::array<std::array<float, 3>, 3> corners;
  std::vector<std::array<float, 3>> vertices;
  std::array<std::uint32_t, 3> indices;
};

inline std::vector<WeldToleranceCase> const& WeldToleranceCases() {
  static const float kAbove16 = std::nextafter(16.0f, 32.0f);
  static const std::vector<WeldToleranceCase> cases = {
      {"SortedUniqueCorners",
       {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       {2, 1, 0}},
      {"CoincidentCorners", {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}}, {{1, 2, 3}}, {0, 0, 0}},
      // |0 - 9.99999997e-7| is just below the tolerance.
      {"ZeroAndNearestMicro",
       {{{0, 0, 0}, {1e-6f, 0, 0}, {5, 0, 0}}},
       {{0, 0, 0}, {5, 0, 0}},
       {0, 0, 1}},
      // Difference about 9.54e-7.
      {"OneAndOnePlusMicro",
       {{{1, 0, 0}, {1.000001f, 0, 0}, {5, 0, 0}}},
       {{1, 0, 0}, {5, 0, 0}},
       {0, 0, 1}},
      // Difference about 1.073e-6.
      {"OneAndOnePlus1Point1Micro",
       {{{1.0000011f, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
       {{1, 0, 0}, {1.0000011f, 0, 0}},
       {1, 0, 0}},
      // 1.2e-6 is within 1e-6 of 6e-7 but not of the group's first key, 0.
      {"ClosenessDoesNotChain",
       {{{1.2e-6f, 0, 0}, {6e-7f, 0, 0}, {0, 0, 0}}},
       {{0, 0, 0}, {1.2e-6f, 0, 0}},
       {1, 0, 0}},
      // The first and last are near twins, but the middle key sorts between
      // them and is far in y.
      {"KeyBetweenNearTwins",
       {{{0, 1, 0}, {5e-7f, 0, 0}, {7e-7f, 1, 0}}},
       {{0, 1, 0}, {5e-7f, 0, 0}, {7e-7f, 1, 0}},
       {0, 1, 2}},
      {"SixteenAndNextFloat",
       {{{kAbove16, 0, 0}, {16, 0, 0}, {16, 0, 0}}},
       {{16, 0, 0}, {kAbove16, 0, 0}},
       {1, 0, 0}},
      {"NegativeZeroIsZero",
       {{{-0.0f, 0, 0}, {0, -0.0f, 0}, {0, 0, -0.0f}}},
       {{0, 0, 0}},
       {0, 0, 0}},
  };
  return cases;
}

} // namespace OrvexTest
