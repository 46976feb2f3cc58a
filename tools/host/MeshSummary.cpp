/*
 * Reads the mesh of a walked tree without normals, applies the colour setting and derives unit,
 * statistics and colour mode; without a mesh only the style count is filled in.
 */
#include "tools/host/MeshSummary.h"

namespace OrvexHost {

MeshSummary SummarizeMesh(LoadedTree& tree, std::string const& utf8Path, ColorSetting setting) {
  MeshSummary summary;
  summary.styleCount = tree.Styles().size();
  Orvex::IPolygonMesh const* const mesh = tree.Mesh();
  if (mesh == nullptr)
    return summary;
  summary.mesh = ReadMeshData(tree.Producer(), *mesh, NormalsRead::No);
  summary.colorlessWords =
      ApplyColorSettingToMesh(utf8Path, setting, tree.Options(), *summary.mesh);
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  if (mesh->LengthUnit(unit) == Orvex::ValueSpecified)
    summary.unit = unit;
  // Computed after the colour setting has been applied, so the colour usage and the mode below
  // reflect it.
  summary.stats = ComputeMeshStatistics(*summary.mesh);
  std::size_t const colorsUsed = summary.stats.colorUsage.size();
  summary.colorMode = colorsUsed == 0 ? "none" : colorsUsed == 1 ? "uniform" : "per-facet";
  return summary;
}

} // namespace OrvexHost
