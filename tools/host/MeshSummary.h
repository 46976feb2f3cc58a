#pragma once

#include "tools/host/ColorWords.h"
#include "tools/host/LoadSettings.h"
#include "tools/host/LoadedTree.h"
#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace OrvexHost {

// What info reports of a walked tree, beside the load's cost and the file's
// own reason for having no mesh: the hosts that report it (info, the survey)
// all take it from here.
struct MeshSummary {
  // The mesh read out without normals, the colour setting applied; absent
  // when the tree has no mesh.
  std::optional<MeshData> mesh;
  // Attribute words that carry no colour, as the colour setting found them.
  std::optional<ColorlessWords> colorlessWords;
  // All zero without a mesh.
  MeshStatistics stats;
  // The part's styles, as the producer made them (before the colour setting).
  std::size_t styleCount = 0;
  // The mesh's length unit, when it states one.
  std::optional<std::int32_t> unit;
  // The colours the mesh is summarised with: "none", "uniform" (one) or
  // "per-facet".
  const char* colorMode = "none";
};

// Reads the tree's mesh out, applies the colour setting (ApplyColorSettingToMesh)
// and computes its statistics. Throws what ReadMeshData throws.
MeshSummary SummarizeMesh(LoadedTree& tree, std::string const& utf8Path, ColorSetting setting);

} // namespace OrvexHost
