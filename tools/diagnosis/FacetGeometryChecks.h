#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <array>
#include <cstdint>

namespace OrvexDiagnosis {

// Checks one facet as read (normal, then three corners) and adds a finding
// for a NaN or infinite value, corners that coincide or lie on one line,
// and a stored normal that points against the corners' winding (more than
// 90 degrees from it). A zero normal is common and not reported.
void CheckFacetGeometry(std::array<float, 12> const& facet, std::uint64_t where,
                        FindingList& findings);

} // namespace OrvexDiagnosis
