/*
 * Builds the twelve triangles of a box for tests from its two extreme corners. Corners are
 * numbered 0 to 7 by bits, so the face table needs only indices, and each four-sided face is cut
 * into two triangles.
 */
#include "tests/tools/Solids.h"

namespace OrvexToolTest {

std::vector<OrvexTest::TestFacet> BoxFacets(std::array<float, 3> low, std::array<float, 3> high,
                                            std::array<std::uint16_t, 6> faceWords) {
  // Corner i takes high x when bit 0 is set, high y for bit 1, high z for bit 2.
  auto corner = [&](int i) {
    // Corner 5 has bits 0 and 2 set: high x, low y, high z.
    return std::array<float, 3>{(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1],
                                (i & 4) ? high[2] : low[2]};
  };
  struct Face {
    std::array<float, 3> normal;
    std::array<int, 4> quad;
  };
  const Face faces[6] = {{{0, 0, -1}, {0, 2, 3, 1}}, {{0, 0, 1}, {4, 5, 7, 6}},
                         {{0, -1, 0}, {0, 1, 5, 4}}, {{0, 1, 0}, {2, 6, 7, 3}},
                         {{-1, 0, 0}, {0, 4, 6, 2}}, {{1, 0, 0}, {1, 3, 7, 5}}};
  std::vector<OrvexTest::TestFacet> facets;
  for (int k = 0; k < 6; ++k) {
    Face const& face = faces[k];
    auto const word = faceWords[static_cast<std::size_t>(k)];
    facets.push_back(OrvexTest::MakeFacet(face.normal, corner(face.quad[0]), corner(face.quad[1]),
                                          corner(face.quad[2]), word));
    // Both triangles share the diagonal from quad[0] to quad[2] and keep the quad's winding: face
    // 0 gives 0,2,3 and 0,3,1.
    facets.push_back(OrvexTest::MakeFacet(face.normal, corner(face.quad[0]), corner(face.quad[2]),
                                          corner(face.quad[3]), word));
  }
  return facets;
}

} // namespace OrvexToolTest
