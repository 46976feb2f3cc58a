/*
 * Classifies the three corners first and lets that result decide how far the checks go. Only a
 * facet with a proper shape reaches the winding test, as the others have no dependable direction
 * to compare with. The normal's own finiteness is checked apart from the shape, so one facet can
 * give two findings.
 */
#include "tools/diagnosis/FacetGeometryChecks.h"

#include "tools/geometry/PolygonShape.h"
#include "tools/geometry/Vec3.h"

namespace OrvexDiagnosis {

namespace {

std::array<float, 3> Triple(std::array<float, 12> const& facet, int index) {
  // Index 0 is the normal and 1 to 3 are the corners: index 2 takes floats 6, 7 and 8.
  return {facet[3 * index], facet[3 * index + 1], facet[3 * index + 2]};
}

} // namespace

void CheckFacetGeometry(std::array<float, 12> const& facet, std::uint64_t where,
                        FindingList& findings) {
  std::array<float, 3> const normal = Triple(facet, 0);
  std::array<std::array<float, 3>, 3> const corners{Triple(facet, 1), Triple(facet, 2),
                                                    Triple(facet, 3)};
  OrvexGeometry::PolygonShape const shape = OrvexGeometry::ClassifyPolygon(
      3, [&](std::size_t c) -> auto const& { return corners[c]; });
  bool const normalFinite = OrvexGeometry::IsFinite(normal);
  if (shape == OrvexGeometry::PolygonShape::NonFinite)
    findings.Add({Rule::NonFinite, where, "a corner has a NaN or infinite coordinate"});
  if (!normalFinite)
    findings.Add({Rule::NonFinite, where, "the normal is NaN or infinite"});
  switch (shape) {
  case OrvexGeometry::PolygonShape::NonFinite:
    return;
  case OrvexGeometry::PolygonShape::TooFewCorners: // a facet has three
  case OrvexGeometry::PolygonShape::CoincidentCorners:
    findings.Add({Rule::Degenerate, where, "two corners coincide"});
    return;
  case OrvexGeometry::PolygonShape::NoArea:
    findings.Add({Rule::Degenerate, where, "the corners lie on one line"});
    return;
  case OrvexGeometry::PolygonShape::Proper:
    break;
  }
  using OrvexGeometry::Widen;
  OrvexGeometry::Vec3 const a = Widen(corners[0]);
  OrvexGeometry::Vec3 const winding = OrvexGeometry::Cross(
      OrvexGeometry::Sub(Widen(corners[1]), a), OrvexGeometry::Sub(Widen(corners[2]), a));
  // Corners (0,0,0), (1,0,0), (0,1,0) wind to (0,0,1), so a stored (0,0,-1) gives -1 and is
  // reported. A zero or perpendicular normal gives 0 and passes.
  if (normalFinite && OrvexGeometry::Dot(winding, Widen(normal)) < 0.0)
    findings.Add({Rule::NormalAgainstWinding, where,
                  "the stored normal points against the corners' winding"});
}

} // namespace OrvexDiagnosis
