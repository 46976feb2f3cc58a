#include "python/src/MeshArrays.h"

#include <orvex/Color.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>
#include <orvex/UTF16String.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <stdexcept>

namespace OrvexPython {

namespace {

[[noreturn]] void Inconsistent(std::string const& what) {
  throw std::runtime_error("the producer's tree contradicts itself: " + what);
}

template <typename Interface>
Interface& LoadAs(Orvex::IProducer& producer, Orvex::UTF8String const& id, const char* kind) {
  auto* object = dynamic_cast<Interface*>(producer.Load(id));
  if (object == nullptr)
    Inconsistent("the id '" + id.Str() + "' does not load a " + kind);
  return *object;
}

// Runs EndProcess however the load ends; the producer is destroyed after it.
class EndProcessGuard {
public:
  explicit EndProcessGuard(Orvex::IProducer& producer) : producer_(producer) {}
  EndProcessGuard(EndProcessGuard const&) = delete;
  EndProcessGuard& operator=(EndProcessGuard const&) = delete;
  ~EndProcessGuard() {
    try {
      producer_.EndProcess();
    } catch (...) {
      // The producer's destructor releases its objects either way.
    }
  }

private:
  Orvex::IProducer& producer_;
};

void AppendPoint(std::vector<float>& out, Orvex::Point3d const& point) {
  out.push_back(static_cast<float>(point.x));
  out.push_back(static_cast<float>(point.y));
  out.push_back(static_cast<float>(point.z));
}

void ReadPoints(Orvex::IPolygonMesh const& mesh, MeshArrays& arrays) {
  std::uint32_t const vertexCount = mesh.VertexCount();
  arrays.vertices.reserve(std::size_t{vertexCount} * 3);
  for (std::uint32_t i = 0; i < vertexCount; ++i)
    AppendPoint(arrays.vertices, mesh.VertexAt(i));
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  arrays.normals.reserve(std::size_t{normalCount} * 3);
  for (std::uint32_t i = 0; i < normalCount; ++i)
    AppendPoint(arrays.normals, mesh.VertexNormalAt(i));
}

void ReadFaces(Orvex::IPolygonMesh const& mesh, MeshArrays& arrays) {
  std::uint32_t const vertexCount = mesh.VertexCount();
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  std::uint32_t const faceCount = mesh.PolygonCount();
  // Reserved, not resized: zero-filling hundreds of megabytes first would
  // cost a pass of its own.
  arrays.faces.reserve(std::size_t{faceCount} * 3);
  arrays.faceNormals.reserve(std::size_t{faceCount} * 3);
  for (std::uint32_t p = 0; p < faceCount; ++p) {
    Orvex::Polygon const polygon = mesh.PolygonAt(p);
    if (polygon.CornerCount() != 3)
      Inconsistent("polygon " + std::to_string(p) + " has " +
                   std::to_string(polygon.CornerCount()) + " corners, not 3");
    for (std::uint32_t c = 0; c < 3; ++c) {
      std::uint32_t const vertex = polygon.VertexIndexAt(c);
      std::uint32_t const normal = polygon.VertexNormalIndexAt(c);
      if (vertex >= vertexCount || normal >= normalCount)
        Inconsistent("polygon " + std::to_string(p) + " names vertex " + std::to_string(vertex) +
                     " of " + std::to_string(vertexCount) + " and normal " +
                     std::to_string(normal) + " of " + std::to_string(normalCount));
      arrays.faces.push_back(vertex);
      arrays.faceNormals.push_back(normal);
    }
  }
}

std::uint8_t Channel(int value) {
  if (value < 0 || value > 255)
    Inconsistent("a colour channel of " + std::to_string(value) + " is outside 0 to 255");
  return static_cast<std::uint8_t>(value);
}

void ReadStyles(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh, MeshArrays& arrays) {
  Orvex::IdSetSet sets;
  if (mesh.PolygonStyles(sets) != Orvex::ValueSpecified || sets.IsEmpty())
    return;
  for (std::uint32_t i = 0; i < sets.Size(); ++i) {
    Orvex::IdSet const& set = sets.At(i);
    if (set.IsEmpty())
      Inconsistent("style set " + std::to_string(i) + " is empty");
    auto const& style = LoadAs<Orvex::IRenderStyle>(producer, set.At(0), "render style");
    Orvex::Color color;
    style.DiffuseColor(color);
    StyleColor entry;
    entry.id = set.At(0).Str();
    entry.rgba[0] = Channel(color.Red());
    entry.rgba[1] = Channel(color.Green());
    entry.rgba[2] = Channel(color.Blue());
    entry.rgba[3] = Channel(color.Alpha());
    arrays.styles.push_back(entry);
  }
  std::size_t const faceCount = arrays.FaceCount();
  arrays.faceColors.reserve(faceCount * 4);
  for (std::size_t p = 0; p < faceCount; ++p) {
    std::uint32_t index = 0;
    if (mesh.PolygonStyleIndex(static_cast<std::uint32_t>(p), index) != Orvex::ValueSpecified)
      Inconsistent("polygon " + std::to_string(p) + " has no style index");
    if (index >= arrays.styles.size())
      Inconsistent("polygon " + std::to_string(p) + " names style set " + std::to_string(index) +
                   " of " + std::to_string(arrays.styles.size()));
    std::uint8_t const* rgba = arrays.styles[index].rgba;
    arrays.faceColors.insert(arrays.faceColors.end(), rgba, rgba + 4);
  }
}

} // namespace

MeshArrays LoadMeshArrays(std::string const& utf8Path, LoadSettings const& settings) {
  Orvex::STLProducerOptions options;
  options.SetWantColor(settings.wantColor);
  options.SetColorSchema(
      static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(settings.colorSchema));
  options.SetUnitType(static_cast<Orvex::UnitTypeEnum>(settings.unitType));

  Orvex::STLProducer producer(Orvex::UTF16String(Orvex::UTF8String(utf8Path)), &options);
  producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr);
  EndProcessGuard endProcess(producer);

  MeshArrays arrays;
  arrays.rootId = producer.RootObjectId().Value().Str();
  auto& file = LoadAs<Orvex::IFile>(producer, Orvex::UTF8String(arrays.rootId), "file");
  arrays.fileId = file.Id().Str();
  if (file.ChildCount() == 0)
    return arrays;
  auto& part = LoadAs<Orvex::IPart>(producer, file.ChildAt(0).Value(), "part");
  arrays.partId = part.Id().Str();
  if (part.ChildCount() == 0)
    return arrays;
  auto& mesh = LoadAs<Orvex::IPolygonMesh>(producer, part.ChildAt(0).Value(), "polygon mesh");
  arrays.meshId = mesh.Id().Str();
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  if (mesh.LengthUnit(unit) == Orvex::ValueSpecified)
    arrays.unit = static_cast<std::int32_t>(unit);
  ReadPoints(mesh, arrays);
  ReadFaces(mesh, arrays);
  ReadStyles(producer, mesh, arrays);
  return arrays;
}

} // namespace OrvexPython
