#include "python/src/MeshArrays.h"

#include "tools/host/LoadedTree.h"

#include <orvex/IPolygonMesh.h>

#include <optional>

namespace OrvexPython {

namespace {

void StepEnded(OrvexHost::ReadStepEnd const& onStepEnd, char const* step) {
  if (onStepEnd)
    onStepEnd(step);
}

// Reads the walked tree's mesh out; arrays keeps what there is of it when
// the file has no part or no mesh. With the colour setting Auto, a palette
// that the file's attribute words do not mean is dropped as soon as it is
// read, before the polygons, so that no polygon style is read for it.
void ReadTree(OrvexHost::LoadedTree& tree, std::string const& utf8Path,
              OrvexHost::LoadSettings const& settings, MeshArrays& arrays,
              OrvexHost::ReadStepEnd const& onStepEnd) {
  arrays.rootId = tree.RootIdText();
  arrays.fileId = tree.File().Id().Str();
  if (tree.Part() == nullptr)
    return;
  arrays.partId = tree.Part()->Id().Str();
  Orvex::IPolygonMesh const* const mesh = tree.Mesh();
  if (mesh == nullptr)
    return;
  arrays.meshId = mesh->Id().Str();
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  if (mesh->LengthUnit(unit) == Orvex::ValueSpecified)
    arrays.unit = static_cast<std::int32_t>(unit);
  StepEnded(onStepEnd, "load");
  auto const keepPalette = [&](OrvexHost::MeshData const& withPalette) {
    if (settings.color != OrvexHost::ColorSetting::Auto)
      return true;
    auto const words =
        OrvexHost::FindColorlessWords(utf8Path, OrvexHost::ProducerOptions(settings), withPalette);
    if (!words)
      return true;
    arrays.colorNote = OrvexHost::ColorlessNote(*words, "color=True");
    return false;
  };
  // Triangles only, so that the index lists are (faces, 3) arrays, and the
  // colours written per face as the polygons are read.
  arrays.mesh = OrvexHost::ReadMeshData(tree.Producer(), *mesh, OrvexHost::NormalsRead::Yes,
                                        OrvexHost::PolygonsRead::TrianglesOnly,
                                        OrvexHost::StylesRead::Colors, onStepEnd, keepPalette);
}

} // namespace

MeshArrays LoadMeshArrays(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
                          OrvexHost::ReadStepEnd const& onStepEnd) {
  MeshArrays arrays;
  {
    OrvexHost::LoadedTree tree(utf8Path, settings);
    tree.Begin(nullptr);
    tree.Walk();
    ReadTree(tree, utf8Path, settings, arrays, onStepEnd);
  } // the tree goes here, as soon as the arrays are complete
  StepEnded(onStepEnd, "release");
  return arrays;
}

} // namespace OrvexPython
