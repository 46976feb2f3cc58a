#include "python/src/MeshArrays.h"

#include "tools/host/EndProcessGuard.h"
#include "tools/host/LoadAs.h"

#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <optional>

namespace OrvexPython {

namespace {

void StepEnded(OrvexHost::ReadStepEnd const& onStepEnd, char const* step) {
  if (onStepEnd)
    onStepEnd(step);
}

// Walks the tree from its root to the mesh and reads the mesh out; arrays
// keeps what there is of it when the file has no part or no mesh.
void ReadTree(Orvex::STLProducer& producer, MeshArrays& arrays,
              OrvexHost::ReadStepEnd const& onStepEnd) {
  arrays.rootId = producer.RootObjectId().Value().Str();
  auto& file = OrvexHost::LoadAs<Orvex::IFile>(producer, Orvex::UTF8String(arrays.rootId), "file");
  arrays.fileId = file.Id().Str();
  if (file.ChildCount() == 0)
    return;
  auto& part = OrvexHost::LoadAs<Orvex::IPart>(producer, file.ChildAt(0).Value(), "part");
  arrays.partId = part.Id().Str();
  if (part.ChildCount() == 0)
    return;
  auto& mesh =
      OrvexHost::LoadAs<Orvex::IPolygonMesh>(producer, part.ChildAt(0).Value(), "polygon mesh");
  arrays.meshId = mesh.Id().Str();
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  if (mesh.LengthUnit(unit) == Orvex::ValueSpecified)
    arrays.unit = static_cast<std::int32_t>(unit);
  StepEnded(onStepEnd, "load");
  // Triangles only, so that the index lists are (faces, 3) arrays, and the
  // colours written per face as the polygons are read.
  arrays.mesh = OrvexHost::ReadMeshData(producer, mesh, OrvexHost::NormalsRead::Yes,
                                        OrvexHost::PolygonsRead::TrianglesOnly,
                                        OrvexHost::StylesRead::Colors, onStepEnd);
}

} // namespace

MeshArrays LoadMeshArrays(std::string const& utf8Path, LoadSettings const& settings,
                          OrvexHost::ReadStepEnd const& onStepEnd) {
  Orvex::STLProducerOptions options;
  options.SetWantColor(settings.color != OrvexHost::ColorSetting::Off);
  options.SetColorSchema(
      static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(settings.colorSchema));
  options.SetUnitType(static_cast<Orvex::UnitTypeEnum>(settings.unitType));

  MeshArrays arrays;
  {
    Orvex::STLProducer producer(Orvex::UTF16String(Orvex::UTF8String(utf8Path)), &options);
    producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr);
    OrvexHost::EndProcessGuard endProcess(producer);
    ReadTree(producer, arrays, onStepEnd);
  } // the tree goes here, before anything else is done with the arrays
  StepEnded(onStepEnd, "release");
  if (settings.color == OrvexHost::ColorSetting::Auto)
    if (auto const words = OrvexHost::FindColorlessWords(utf8Path, options, arrays.mesh)) {
      OrvexHost::DropColors(arrays.mesh);
      arrays.colorNote = OrvexHost::ColorlessNote(*words, "color=True");
    }
  return arrays;
}

} // namespace OrvexPython
