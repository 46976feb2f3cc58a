#include "tools/host/MeshData.h"

#include "tools/host/ReserveMapped.h"

#include <orvex/IRenderStyle.h>
#include <orvex/IdSetSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>

#include <initializer_list>
#include <stdexcept>

namespace OrvexHost {

namespace {

std::array<float, 3> Narrow(Orvex::Point3d const& point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)};
}

[[noreturn]] void Inconsistent(std::string const& what) {
  throw std::runtime_error("the mesh contradicts itself: " + what);
}

void ReadPalette(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh, MeshData& data) {
  Orvex::IdSetSet sets;
  if (mesh.PolygonStyles(sets) != Orvex::ValueSpecified || sets.IsEmpty())
    return;
  for (std::uint32_t i = 0; i < sets.Size(); ++i) {
    Orvex::IdSet const& set = sets.At(i);
    if (set.IsEmpty())
      Inconsistent("style set " + std::to_string(i) + " is empty");
    Orvex::UTF8String const& id = set.At(0);
    auto* style = dynamic_cast<Orvex::IRenderStyle*>(producer.Load(id));
    if (style == nullptr)
      Inconsistent("style set " + std::to_string(i) + " names '" + id.Str() +
                   "', which is not a loadable render style");
    PaletteEntry entry{id.Str(), Orvex::Color()};
    style->DiffuseColor(entry.color);
    for (int channel :
         {entry.color.Red(), entry.color.Green(), entry.color.Blue(), entry.color.Alpha()})
      if (channel < 0 || channel > 255)
        Inconsistent("style '" + id.Str() + "' has a colour channel of " + std::to_string(channel) +
                     ", outside 0 to 255");
    data.palette.push_back(entry);
  }
  std::size_t const polygonCount = data.PolygonCount();
  ReserveMapped(data.polygonPalette, polygonCount);
  data.polygonPalette.resize(polygonCount, 0);
  for (std::size_t p = 0; p < polygonCount; ++p) {
    std::uint32_t index = 0;
    if (mesh.PolygonStyleIndex(static_cast<std::uint32_t>(p), index) != Orvex::ValueSpecified)
      Inconsistent("polygon " + std::to_string(p) + " has no style index");
    if (index >= data.palette.size())
      Inconsistent("polygon " + std::to_string(p) + " names style set " + std::to_string(index) +
                   " of " + std::to_string(data.palette.size()));
    data.polygonPalette[p] = index;
  }
}

} // namespace

MeshData ReadMeshData(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh,
                      NormalsRead normalsRead, PolygonsRead polygonsRead) {
  MeshData data;
  bool const withNormals = normalsRead == NormalsRead::Yes;
  data.trianglesOnly = polygonsRead == PolygonsRead::TrianglesOnly;
  std::uint32_t const vertexCount = mesh.VertexCount();
  ReserveMapped(data.vertices, vertexCount);
  for (std::uint32_t i = 0; i < vertexCount; ++i)
    data.vertices.push_back(Narrow(mesh.VertexAt(i)));
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  data.normalCount = normalCount;
  if (withNormals) {
    ReserveMapped(data.normals, normalCount);
    for (std::uint32_t i = 0; i < normalCount; ++i)
      data.normals.push_back(Narrow(mesh.VertexNormalAt(i)));
  }

  std::uint32_t const polygonCount = mesh.PolygonCount();
  if (!data.trianglesOnly) {
    ReserveMapped(data.cornerStarts, std::size_t{polygonCount} + 1);
    data.cornerStarts.push_back(0);
  }
  ReserveMapped(data.vertexIndices, std::size_t{polygonCount} * 3);
  if (withNormals)
    ReserveMapped(data.normalIndices, std::size_t{polygonCount} * 3);
  for (std::uint32_t p = 0; p < polygonCount; ++p) {
    Orvex::Polygon polygon = mesh.PolygonAt(p);
    if (data.trianglesOnly && polygon.CornerCount() != 3)
      Inconsistent("polygon " + std::to_string(p) + " has " +
                   std::to_string(polygon.CornerCount()) + " corners, not 3");
    for (std::uint32_t c = 0; c < polygon.CornerCount(); ++c) {
      std::uint32_t vertex = polygon.VertexIndexAt(c);
      if (vertex >= vertexCount)
        Inconsistent("polygon " + std::to_string(p) + " names vertex " + std::to_string(vertex) +
                     " of " + std::to_string(vertexCount));
      data.vertexIndices.push_back(vertex);
      if (!withNormals)
        continue;
      std::uint32_t normal = polygon.VertexNormalIndexAt(c);
      if (normal >= normalCount)
        Inconsistent("polygon " + std::to_string(p) + " names normal " + std::to_string(normal) +
                     " of " + std::to_string(normalCount));
      data.normalIndices.push_back(normal);
    }
    if (!data.trianglesOnly)
      data.cornerStarts.push_back(data.vertexIndices.size());
  }
  ReadPalette(producer, mesh, data);
  return data;
}

} // namespace OrvexHost
