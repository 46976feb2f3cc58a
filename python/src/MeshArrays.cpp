#include "python/src/MeshArrays.h"

#include "tools/host/EndProcessGuard.h"
#include "tools/host/LoadAs.h"
#include "tools/host/ReserveMapped.h"

#include <orvex/Color.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <initializer_list>

namespace OrvexPython {

namespace {

std::vector<std::uint8_t> FaceColors(OrvexHost::MeshData const& mesh) {
  std::vector<std::uint8_t> colors;
  if (mesh.palette.empty())
    return colors;
  OrvexHost::ReserveMapped(colors, mesh.polygonPalette.size() * 4);
  for (std::uint32_t position : mesh.polygonPalette) {
    Orvex::Color const& color = mesh.palette[position].color;
    // ReadMeshData has checked every channel to lie in 0 to 255.
    for (int channel : {color.Red(), color.Green(), color.Blue(), color.Alpha()})
      colors.push_back(static_cast<std::uint8_t>(channel));
  }
  return colors;
}

template <typename T> void Free(std::vector<T>& values) { std::vector<T>().swap(values); }

} // namespace

MeshArrays LoadMeshArrays(std::string const& utf8Path, LoadSettings const& settings) {
  Orvex::STLProducerOptions options;
  options.SetWantColor(settings.wantColor);
  options.SetColorSchema(
      static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(settings.colorSchema));
  options.SetUnitType(static_cast<Orvex::UnitTypeEnum>(settings.unitType));

  Orvex::STLProducer producer(Orvex::UTF16String(Orvex::UTF8String(utf8Path)), &options);
  producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr);
  OrvexHost::EndProcessGuard endProcess(producer);

  MeshArrays arrays;
  arrays.rootId = producer.RootObjectId().Value().Str();
  auto& file = OrvexHost::LoadAs<Orvex::IFile>(producer, Orvex::UTF8String(arrays.rootId), "file");
  arrays.fileId = file.Id().Str();
  if (file.ChildCount() == 0)
    return arrays;
  auto& part = OrvexHost::LoadAs<Orvex::IPart>(producer, file.ChildAt(0).Value(), "part");
  arrays.partId = part.Id().Str();
  if (part.ChildCount() == 0)
    return arrays;
  auto& mesh =
      OrvexHost::LoadAs<Orvex::IPolygonMesh>(producer, part.ChildAt(0).Value(), "polygon mesh");
  arrays.meshId = mesh.Id().Str();
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  if (mesh.LengthUnit(unit) == Orvex::ValueSpecified)
    arrays.unit = static_cast<std::int32_t>(unit);
  // Triangles only, so that the index lists are (faces, 3) arrays.
  arrays.mesh = OrvexHost::ReadMeshData(producer, mesh, OrvexHost::NormalsRead::Yes,
                                        OrvexHost::PolygonsRead::TrianglesOnly);
  arrays.faceColors = FaceColors(arrays.mesh);
  Free(arrays.mesh.polygonPalette);
  return arrays;
}

} // namespace OrvexPython
