#include "tools/diagnosis/FacetGeometryChecks.h"

#include <cmath>

namespace OrvexDiagnosis {

namespace {

using Vec3 = std::array<double, 3>;

Vec3 Corner(std::array<float, 12> const& facet, int index) {
  return {facet[3 * index], facet[3 * index + 1], facet[3 * index + 2]};
}

bool IsFinite(Vec3 const& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

Vec3 Sub(Vec3 const& a, Vec3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec3 Cross(Vec3 const& a, Vec3 const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(Vec3 const& a, Vec3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

void CheckFacetGeometry(std::array<float, 12> const& facet, std::uint64_t where,
                        FindingList& findings) {
  Vec3 const normal = Corner(facet, 0);
  Vec3 const a = Corner(facet, 1);
  Vec3 const b = Corner(facet, 2);
  Vec3 const c = Corner(facet, 3);
  bool const cornersFinite = IsFinite(a) && IsFinite(b) && IsFinite(c);
  if (!cornersFinite)
    findings.Add({Rule::NonFinite, where, "a corner has a NaN or infinite coordinate"});
  if (!IsFinite(normal))
    findings.Add({Rule::NonFinite, where, "the normal is NaN or infinite"});
  if (!cornersFinite)
    return;

  Vec3 const winding = Cross(Sub(b, a), Sub(c, a));
  if (a == b || b == c || a == c) {
    findings.Add({Rule::Degenerate, where, "two corners coincide"});
    return;
  }
  if (Dot(winding, winding) == 0.0) {
    findings.Add({Rule::Degenerate, where, "the corners lie on one line"});
    return;
  }
  if (IsFinite(normal) && Dot(winding, normal) < 0.0)
    findings.Add({Rule::NormalAgainstWinding, where,
                  "the stored normal points against the corners' winding"});
}

} // namespace OrvexDiagnosis
