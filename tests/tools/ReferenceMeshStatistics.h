#pragma once

#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"

namespace OrvexToolTest {

// The statistics by textbook formulas in double, for differential tests of
// the tool's fast form: areas and the volume by other formulas than the
// tool's (see the .cpp), so they agree with it only to rounding; the box,
// the counts and the colours exactly, the edges from a sorted list of
// (unordered pair, direction), read run by run.
struct ReferenceStatistics {
  OrvexHost::MeshStatistics stats;
  // The sum of the volume's terms' magnitudes: the scale of its rounding.
  double volumeMagnitude = 0.0;
};
ReferenceStatistics ReferenceMeshStatistics(OrvexHost::MeshData const& mesh);

} // namespace OrvexToolTest
