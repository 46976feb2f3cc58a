/*
 * Copies a polygon mesh out of the producer's objects into flat arrays and checks each index
 * before storing it. ReadMeshData runs the steps in a fixed order: the palette comes first,
 * because its size bounds the polygons' style indices and an empty palette turns style reading
 * off; the polygons follow, checked against the mesh's own counts, and then the vertices and
 * normals. A contradiction ends in Inconsistent, which throws, so a partly read mesh is never
 * returned.
 */
#include "tools/host/MeshData.h"

#include "tools/host/ReserveMapped.h"

#include <orvex/IRenderStyle.h>
#include <orvex/IdSetSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>

#include <algorithm>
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

// The palette: one entry per style set of PolygonStyles(), each style loaded
// through the producer; empty when the mesh has none.
void ReadPalette(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh, MeshData& data) {
  Orvex::IdSetSet sets;
  // No specified value and an empty list of sets both mean a mesh without styles, and the palette
  // stays empty.
  if (mesh.PolygonStyles(sets) != Orvex::ValueSpecified || sets.IsEmpty())
    return;
  for (std::uint32_t i = 0; i < sets.Size(); ++i) {
    Orvex::IdSet const& set = sets.At(i);
    if (set.IsEmpty())
      Inconsistent("style set " + std::to_string(i) + " is empty");
    // Only the first id of a set is used. Each set gives one entry, so palette position i stands
    // for style set i and a polygon's style index can be used on the palette directly.
    Orvex::UTF8String const& id = set.At(0);
    auto* style = dynamic_cast<Orvex::IRenderStyle*>(producer.Load(id));
    if (style == nullptr)
      Inconsistent("style set " + std::to_string(i) + " names '" + id.Str() +
                   "', which is not a loadable render style");
    PaletteEntry entry{id.Str(), Orvex::Color()};
    style->DiffuseColor(entry.color);
    // ReadPolygons narrows the channels to eight bits, where 256 would silently become 0, so the
    // range is checked here.
    for (int channel :
         {entry.color.Red(), entry.color.Green(), entry.color.Blue(), entry.color.Alpha()})
      if (channel < 0 || channel > 255)
        Inconsistent("style '" + id.Str() + "' has a colour channel of " + std::to_string(channel) +
                     ", outside 0 to 255");
    data.palette.push_back(entry);
  }
}

// Names the first of a polygon's indices at or past the count of its list.
[[noreturn]] void IndexPastList(std::uint32_t polygon, char const* what,
                                std::initializer_list<std::uint32_t> indices, std::uint32_t count) {
  // With indices 4, 12 and 13 and a count of 12, the message names 12 of 12: the last valid index
  // is count - 1.
  for (std::uint32_t index : indices)
    if (index >= count)
      Inconsistent("polygon " + std::to_string(polygon) + " names " + what + " " +
                   std::to_string(index) + " of " + std::to_string(count));
  // Callers come here only after a check has failed, so the loop has thrown by now; this line
  // keeps the promise of [[noreturn]] if one ever calls without cause.
  Inconsistent("polygon " + std::to_string(polygon) + " names no " + what + " past its list");
}

// Appends a triangle's three indices of one list, checked against its count;
// inline, as it runs for every face.
inline void AppendTriangle(std::vector<std::uint32_t>& indices, std::uint32_t a, std::uint32_t b,
                           std::uint32_t c, std::uint32_t count, std::uint32_t polygon,
                           char const* what) {
  // One comparison of the largest index covers all three, and it comes before the first push_back,
  // so a bad triangle adds nothing to the list.
  if (std::max({a, b, c}) >= count)
    IndexPastList(polygon, what, {a, b, c}, count);
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

std::uint32_t StyleIndexOf(Orvex::IPolygonMesh const& mesh, std::uint32_t polygon,
                           std::size_t paletteSize) {
  std::uint32_t index = 0;
  if (mesh.PolygonStyleIndex(polygon, index) != Orvex::ValueSpecified)
    Inconsistent("polygon " + std::to_string(polygon) + " has no style index");
  if (index >= paletteSize)
    Inconsistent("polygon " + std::to_string(polygon) + " names style set " +
                 std::to_string(index) + " of " + std::to_string(paletteSize));
  return index;
}

// One pass over the polygons: their corners and, when the mesh has styles,
// their style, each written once where it belongs.
void ReadPolygons(Orvex::IPolygonMesh const& mesh, MeshData& data, bool withNormals,
                  bool trianglesOnly, StylesRead stylesRead) {
  std::uint32_t const vertexCount = mesh.VertexCount();
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  std::uint32_t const polygonCount = mesh.PolygonCount();
  // Zero also when keepPalette turned the styles down; then neither polygonColors nor
  // polygonPalette is filled.
  std::size_t const paletteSize = data.palette.size();
  bool const colors = stylesRead == StylesRead::Colors;
  // ReadPalette has checked every channel to lie in 0 to 255.
  std::vector<std::array<std::uint8_t, 4>> paletteColors;
  // Converted once per palette entry, so that the loop over the polygons only copies four bytes.
  for (PaletteEntry const& entry : data.palette)
    paletteColors.push_back({static_cast<std::uint8_t>(entry.color.Red()),
                             static_cast<std::uint8_t>(entry.color.Green()),
                             static_cast<std::uint8_t>(entry.color.Blue()),
                             static_cast<std::uint8_t>(entry.color.Alpha())});

  // Exact for a mesh of triangles; with other polygons the vector may still grow. The count is
  // widened before multiplying, as 1,500,000,000 polygons times 3 would overflow 32 bits.
  ReserveMapped(data.vertexIndices, std::size_t{polygonCount} * 3);
  if (withNormals)
    ReserveMapped(data.normalIndices, std::size_t{polygonCount} * 3);
  if (paletteSize != 0 && colors)
    ReserveMapped(data.polygonColors, polygonCount);
  else if (paletteSize != 0)
    ReserveMapped(data.polygonPalette, polygonCount);

  for (std::uint32_t p = 0; p < polygonCount; ++p) {
    Orvex::Polygon const polygon = mesh.PolygonAt(p);
    std::uint32_t const cornerCount = polygon.CornerCount();
    if (trianglesOnly && cornerCount != 3)
      Inconsistent("polygon " + std::to_string(p) + " has " + std::to_string(cornerCount) +
                   " corners, not 3");
    if (cornerCount == 3) {
      // The indices are taken before any is written, so that no write makes
      // the polygon be read again.
      std::uint32_t const v0 = polygon.VertexIndexAt(0), v1 = polygon.VertexIndexAt(1),
                          v2 = polygon.VertexIndexAt(2);
      std::uint32_t const n0 = polygon.VertexNormalIndexAt(0), n1 = polygon.VertexNormalIndexAt(1),
                          n2 = polygon.VertexNormalIndexAt(2);
      AppendTriangle(data.vertexIndices, v0, v1, v2, vertexCount, p, "vertex");
      if (withNormals)
        AppendTriangle(data.normalIndices, n0, n1, n2, normalCount, p, "normal");
    } else {
      for (std::uint32_t c = 0; c < cornerCount; ++c) {
        std::uint32_t const vertex = polygon.VertexIndexAt(c);
        if (vertex >= vertexCount)
          IndexPastList(p, "vertex", {vertex}, vertexCount);
        data.vertexIndices.push_back(vertex);
        if (!withNormals)
          continue;
        std::uint32_t const normal = polygon.VertexNormalIndexAt(c);
        if (normal >= normalCount)
          IndexPastList(p, "normal", {normal}, normalCount);
        data.normalIndices.push_back(normal);
      }
    }
    // Has to follow the polygon's last vertex index, because the size of vertexIndices at this
    // moment is taken as the polygon's end.
    data.EndPolygon();
    if (paletteSize == 0)
      continue;
    // Each polygon adds exactly one entry to the list in use, so that list can be indexed by
    // polygon number.
    std::uint32_t const style = StyleIndexOf(mesh, p, paletteSize);
    if (colors)
      data.polygonColors.push_back(paletteColors[style]);
    else
      data.polygonPalette.push_back(style);
  }
}

void StepEnded(ReadStepEnd const& onStepEnd, char const* step) {
  if (onStepEnd)
    onStepEnd(step);
}

} // namespace

// Runs for the first polygon that is not a triangle and for every polygon after it. Example: two
// triangles and then a quad leave 10 vertex indices, not 9, so cornerStarts_ becomes 0, 3, 6 and
// then 10; a triangle after that adds 13.
void MeshData::EndPolygonOfAnyCorners() {
  std::size_t const end = vertexIndices.size();
  if (cornerStarts_.empty()) {
    // The first polygon that is not a triangle: from here on every polygon
    // keeps where its corners start.
    cornerStarts_.reserve(polygonCount_ + 2);
    // The bound is inclusive because 3 * polygonCount_ is where the polygon now ending starts.
    for (std::size_t p = 0; p <= polygonCount_; ++p)
      cornerStarts_.push_back(3 * p);
  }
  cornerStarts_.push_back(end);
  ++polygonCount_;
}

MeshData ReadMeshData(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh,
                      NormalsRead normalsRead, PolygonsRead polygonsRead, StylesRead stylesRead,
                      ReadStepEnd const& onStepEnd, KeepPalette const& keepPalette) {
  MeshData data;
  bool const withNormals = normalsRead == NormalsRead::Yes;
  bool const trianglesOnly = polygonsRead == PolygonsRead::TrianglesOnly;
  ReadPalette(producer, mesh, data);
  // keepPalette sees a MeshData in which only the palette is filled. Emptying the palette is
  // enough to drop the styles, since ReadPolygons goes by its size.
  if (!data.palette.empty() && keepPalette && !keepPalette(data))
    data.palette = {};
  // Reported after keepPalette has answered, so its time counts towards this step.
  StepEnded(onStepEnd, "styles");
  ReadPolygons(mesh, data, withNormals, trianglesOnly, stylesRead);
  StepEnded(onStepEnd, "polygons");

  std::uint32_t const vertexCount = mesh.VertexCount();
  ReserveMapped(data.vertices, vertexCount);
  for (std::uint32_t i = 0; i < vertexCount; ++i)
    data.vertices.push_back(Narrow(mesh.VertexAt(i)));
  StepEnded(onStepEnd, "vertices");
  std::uint32_t const normalCount = mesh.VertexNormalCount();
  data.normalCount = normalCount;
  if (withNormals) {
    ReserveMapped(data.normals, normalCount);
    for (std::uint32_t i = 0; i < normalCount; ++i)
      data.normals.push_back(Narrow(mesh.VertexNormalAt(i)));
    // This step is reported only when normals are read; the other three are reported on every
    // complete read.
    StepEnded(onStepEnd, "normals");
  }
  return data;
}

} // namespace OrvexHost
