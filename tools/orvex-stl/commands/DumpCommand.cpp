/*
 * Walks a loaded session once, from the root id down to the styles, and streams what each query
 * answers into a JsonWriter. Nothing is gathered into a document first, so the order of the calls
 * is the order of the keys, and each Begin needs its End in the same branch. Small helpers for
 * strings, id sets, points and units serve the writers for file, part, mesh and style. A query
 * without a specified value becomes null, which keeps its key in place.
 */
#include "tools/orvex-stl/commands/DumpCommand.h"

#include "tools/orvex-stl/commands/NoMeshReport.h"
#include "tools/orvex-stl/text/JsonWriter.h"

#include <orvex/Color.h>
#include <orvex/IdSetSet.h>
#include <orvex/Point3d.h>
#include <orvex/Polygon.h>

#include <optional>
#include <vector>

namespace OrvexTool {

namespace {

using Layout = JsonWriter::Layout;

void WriteText(JsonWriter& json, Orvex::UTF8String const& text) { json.String(text.Str()); }

// The id and name queries may return either string type; overloading lets the template below call
// WriteText for both, with UTF-16 converted to UTF-8 first.
void WriteText(JsonWriter& json, Orvex::UTF16String const& text) {
  json.String(Orvex::UTF8String(text).Str());
}

void WriteIdSet(JsonWriter& json, Orvex::IdSet const& set) {
  json.BeginArray(Layout::Inline);
  for (Orvex::UTF8String const& id : set.Ids())
    WriteText(json, id);
  json.EndArray();
}

// Narrowing to float gives back exactly the value that was widened, so no digits from the double
// form get into the dump.
void WritePoint(JsonWriter& json, Orvex::Point3d const& point) {
  json.BeginArray(Layout::Inline);
  json.Float(static_cast<float>(point.x));
  json.Float(static_cast<float>(point.y));
  json.Float(static_cast<float>(point.z));
  json.EndArray();
}

// Writes the unit's numeric code. `unit` is read only when the query specified it; otherwise the
// caller's initial value would look like an answer.
void WriteUnit(JsonWriter& json, Orvex::IsValueSpecifiedEnum specified, Orvex::UnitTypeEnum unit) {
  if (specified == Orvex::ValueSpecified)
    json.Int(unit);
  else
    json.Null();
}

// The keys a file and a part have alike: id, name and the children's ids;
// the object is left open.
template <typename Node> void BeginNode(JsonWriter& json, Node const& node) {
  // The caller must close this object: WriteFile does so at once, WritePart adds its style set
  // first.
  json.BeginObject();
  json.Key("id");
  WriteText(json, node.Id());
  json.Key("name");
  WriteText(json, node.Name());
  json.Key("children");
  json.BeginArray(Layout::Inline);
  for (std::uint64_t i = 0; i < node.ChildCount(); ++i)
    WriteText(json, node.ChildAt(i).Value());
  json.EndArray();
}

void WriteFile(JsonWriter& json, Orvex::IFile const& file) {
  BeginNode(json, file);
  json.EndObject();
}

void WritePart(JsonWriter& json, Orvex::IPart const& part) {
  BeginNode(json, part);
  json.Key("styleSet");
  WriteIdSet(json, part.StyleSet());
  json.EndObject();
}

// Writes two keys from two independent queries: the sets themselves, and the index of each
// polygon. Either can be null while the other has a value.
void WritePolygonStyles(JsonWriter& json, Orvex::IPolygonMesh const& mesh) {
  json.Key("polygonStyles");
  Orvex::IdSetSet sets;
  if (mesh.PolygonStyles(sets) != Orvex::ValueSpecified) {
    json.Null();
  } else {
    json.BeginArray();
    for (std::uint32_t i = 0; i < sets.Size(); ++i)
      WriteIdSet(json, sets.At(i));
    json.EndArray();
  }

  // One answer per polygon; null as a whole when no polygon has an index.
  std::uint32_t const polygonCount = mesh.PolygonCount();
  // The answers are collected before anything is written, because the choice between one null and
  // an array has to be made before the array opens. With three polygons of which only the second
  // has index 4, the result is [null, 4, null]; with no index at all it is a single null.
  std::vector<std::optional<std::uint32_t>> indices(polygonCount);
  bool anySpecified = false;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    std::uint32_t index = 0;
    if (mesh.PolygonStyleIndex(i, index) == Orvex::ValueSpecified) {
      indices[i] = index;
      anySpecified = true;
    }
  }
  json.Key("polygonStyleIndices");
  if (!anySpecified) {
    json.Null();
    return;
  }
  json.BeginArray(Layout::Inline);
  for (auto const& index : indices) {
    if (index)
      json.UInt(*index);
    else
      json.Null();
  }
  json.EndArray();
}

void WriteMesh(JsonWriter& json, Orvex::IPolygonMesh const& mesh) {
  json.BeginObject();
  json.Key("id");
  WriteText(json, mesh.Id());
  json.Key("name");
  WriteText(json, mesh.Name());

  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  // `specified` is reused for the display unit below, so this unit has to be written before the
  // second query overwrites it.
  Orvex::IsValueSpecifiedEnum specified = mesh.LengthUnit(unit);
  json.Key("unit");
  WriteUnit(json, specified, unit);
  Orvex::UnitTypeEnum displayUnit = Orvex::UnitUnknown;
  specified = mesh.DisplayLengthUnit(displayUnit);
  json.Key("displayUnit");
  WriteUnit(json, specified, displayUnit);

  json.Key("meshFlag");
  json.UInt(mesh.MeshFlag());
  json.Key("geometryValues");
  json.BeginArray(Layout::Inline);
  // Unlike the coordinates, these go out as doubles without narrowing.
  json.Double(mesh.GeometryValue1());
  json.Double(mesh.GeometryValue2());
  json.Double(mesh.GeometryValue3());
  json.EndArray();

  json.Key("vertices");
  json.BeginArray();
  for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i)
    WritePoint(json, mesh.VertexAt(i));
  json.EndArray();

  json.Key("normals");
  json.BeginArray();
  for (std::uint32_t i = 0; i < mesh.VertexNormalCount(); ++i)
    WritePoint(json, mesh.VertexNormalAt(i));
  json.EndArray();

  json.Key("polygons");
  json.BeginArray();
  for (std::uint32_t i = 0; i < mesh.PolygonCount(); ++i) {
    Orvex::Polygon polygon = mesh.PolygonAt(i);
    // One flat array per polygon: first its vertex indices, then as many normal indices. A
    // triangle gives six numbers, so [0, 1, 2, 5, 5, 5] means vertices 0, 1, 2 with normal 5 at
    // each corner. A reader splits the array in the middle.
    json.BeginArray(Layout::Inline);
    for (std::uint32_t corner = 0; corner < polygon.CornerCount(); ++corner)
      json.UInt(polygon.VertexIndexAt(corner));
    for (std::uint32_t corner = 0; corner < polygon.CornerCount(); ++corner)
      json.UInt(polygon.VertexNormalIndexAt(corner));
    json.EndArray();
  }
  json.EndArray();

  WritePolygonStyles(json, mesh);
  json.EndObject();
}

void WriteStyle(JsonWriter& json, Orvex::IRenderStyle const& style) {
  json.BeginObject(Layout::Inline);
  json.Key("id");
  WriteText(json, style.Id());
  json.Key("name");
  WriteText(json, style.Name());
  json.Key("rgba");
  Orvex::Color color;
  // `color` is read only after the query specified it; a style without a diffuse colour keeps its
  // entry, with a null rgba.
  if (style.DiffuseColor(color) != Orvex::ValueSpecified) {
    json.Null();
  } else {
    json.BeginArray(Layout::Inline);
    json.Int(color.Red());
    json.Int(color.Green());
    json.Int(color.Blue());
    json.Int(color.Alpha());
    json.EndArray();
  }
  json.EndObject();
}

} // namespace

void WriteDump(ProducerSession const& session, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("root");
  json.String(session.RootIdText());
  json.Key("file");
  WriteFile(json, session.File());
  json.Key("part");
  // Part and mesh are pointers that may be null, and each is tested on its own before it is
  // dereferenced.
  if (session.Part() != nullptr)
    WritePart(json, *session.Part());
  else
    json.Null();
  json.Key("mesh");
  if (session.Mesh() != nullptr)
    WriteMesh(json, *session.Mesh());
  else
    json.Null();
  json.Key("styles");
  json.BeginArray();
  for (Orvex::IRenderStyle const* style : session.Styles())
    WriteStyle(json, *style);
  json.EndArray();
  json.EndObject();
}

int RunDump(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // The last argument turns on the progress line unless the command is quiet.
  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  // The document is written before the diagnosis, so a file without a mesh still gives complete
  // JSON on `out`, and its reason goes to `err` with the exit status.
  WriteDump(session, out);
  return ReportNoMesh(DiagnoseSession(session, command.inputPath), command.inputPath, err);
}

} // namespace OrvexTool
