#pragma once

#include "tools/orvex-stl/MeshData.h"
#include "tools/orvex-stl/MeshStatistics.h"

namespace OrvexToolTest {

// The statistics in their plainest form, for differential tests of the
// tool's fast one: the same sums in the same order, and the edges as a
// sorted list of (unordered pair, direction), read run by run.
OrvexTool::MeshStatistics ReferenceMeshStatistics(OrvexTool::MeshData const& mesh);

} // namespace OrvexToolTest
