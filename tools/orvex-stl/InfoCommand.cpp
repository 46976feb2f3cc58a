/*
 * Reports on a loaded STL session, as aligned text lines or as one JSON object. Gather reads the
 * mesh, its statistics and the colour summary once into an InfoReport, and WriteInfo hands that to
 * WriteText or WriteJson, so both layouts draw on the same figures. Without a mesh the report
 * keeps its defaults: the text layout then stops early, while the JSON layout still writes all its
 * keys.
 */
#include "tools/orvex-stl/InfoCommand.h"

#include "tools/orvex-stl/FloatText.h"
#include "tools/orvex-stl/HumanUnits.h"
#include "tools/orvex-stl/JsonWriter.h"
#include "tools/orvex-stl/MeshData.h"
#include "tools/orvex-stl/MeshStatistics.h"

#include <cstdio>
#include <optional>
#include <string>

namespace OrvexTool {

namespace {

using Layout = JsonWriter::Layout;

// Upper limit on the colours listed in either layout; a mesh that uses fewer lists them all.
constexpr std::size_t kMostUsedShown = 5;

// Everything info prints, gathered once for both layouts.
struct InfoReport {
  // Empty when the session has no mesh; stats then stays as it was constructed.
  std::optional<MeshData> mesh;
  MeshStatistics stats;
  std::string colorMode = "none";
  std::size_t styleCount = 0;
  bool blackFromZeroWords = false;
  std::uint64_t peakBytes = 0;
};

InfoReport Gather(ProducerSession& session) {
  InfoReport report;
  report.styleCount = session.Styles().size();
  if (session.Mesh() != nullptr) {
    report.mesh = ReadMeshData(session.Producer(), *session.Mesh());
    report.stats = ComputeMeshStatistics(*report.mesh);
    auto const& usage = report.stats.colorUsage;
    // The mode follows the number of colours in use, not the number of styles: no entry leaves
    // "none", one gives "uniform", two or more give "per-facet".
    if (usage.size() == 1)
      report.colorMode = "uniform";
    else if (usage.size() > 1)
      report.colorMode = "per-facet";
    // Under schema 0 a word of 0 reads as opaque black; with every word 0
    // the whole file comes out in that one colour.
    Orvex::STLProducerOptions const& options = session.Options();
    // The size test stands before usage[0] is read, since the list may be empty.
    report.blackFromZeroWords =
        options.WantColor() && options.ColorSchema() == 0 && usage.size() == 1 &&
        report.mesh->palette[usage[0].paletteIndex].color == Orvex::Color(0, 0, 0, 255);
  }
  // This was measured when the load ended, so reading the mesh above does not raise it.
  report.peakBytes = session.PeakBytesAfterLoad();
  return report;
}

std::string const kHint = "the file came out as one opaque black colour, which is what attribute "
                          "words of 0 give (most exporters write 0 without meaning a colour); "
                          "--no-color reads it without colour";

std::string RgbaText(Orvex::Color const& color) {
  return std::to_string(color.Red()) + "," + std::to_string(color.Green()) + "," +
         std::to_string(color.Blue()) + "," + std::to_string(color.Alpha());
}

// Seven significant digits: 1234567.8 prints as 1234568, and 12345678 switches to an exponent as
// 1.234568e+07. The longest such text is far shorter than the buffer.
std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

// Narrows to float, the type of the vertex coordinates, before FloatText turns the values into
// digits.
std::string PointText(std::array<double, 3> const& point) {
  return "(" + FloatText(static_cast<float>(point[0])) + ", " +
         FloatText(static_cast<float>(point[1])) + ", " + FloatText(static_cast<float>(point[2])) +
         ")";
}

std::string Plural(std::uint64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Pads the label to 12 columns so that the texts line up. A label of 12 characters or more would
// touch its text, and one over 15 would be cut by the buffer; the longest used here has 10.
void Line(std::ostream& out, const char* label, std::string const& text) {
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-12s", label);
  out << padded << text << '\n';
}

// Ids get the JSON escapes in the text layout too, so that a quote or a line break inside an id
// cannot break up the line.
std::string QuotedId(Orvex::UTF8String const& id) {
  return "\"" + JsonWriter::Escape(id.Str()) + "\"";
}

void WriteText(ProducerSession const& session, ToolCommand const& command, InfoReport const& report,
               std::ostream& out) {
  Line(out, "file", command.inputPath);
  std::string ids =
      "root " + QuotedId(session.RootIdText().c_str()) + ", file " + QuotedId(session.File().Id());
  if (session.Part() != nullptr)
    ids += ", part " + QuotedId(session.Part()->Id());
  if (session.Mesh() != nullptr)
    ids += ", mesh " + QuotedId(session.Mesh()->Id());
  Line(out, "ids", ids);
  // Events come before the mesh test, so they are shown for a file that yielded no mesh as well.
  for (Orvex::FileEvent const& event : session.Events())
    Line(out, "reported", Orvex::UTF8String(event.path).Str() + ": " + event.message.Str());

  std::string const load =
      DurationText(session.LoadSeconds()) + ", peak memory " + ByteSizeText(report.peakBytes);
  // Everything after this early return may dereference report.mesh.
  if (!report.mesh) {
    Line(out, "mesh", "none: the file is missing, unreadable, empty, not STL, or holds no facet");
    Line(out, "load", load);
    return;
  }
  MeshData const& mesh = *report.mesh;
  MeshStatistics const& stats = report.stats;
  Line(out, "polygons", std::to_string(mesh.PolygonCount()));
  Line(out, "vertices", std::to_string(mesh.vertices.size()) + " unique");
  Line(out, "normals", std::to_string(mesh.normals.size()) + " unique");

  std::string color = report.colorMode;
  // With no colour in use the line holds the bare mode. One colour reads like "uniform, 1 style:
  // 255,0,0,255 (12 polygons)"; with more, the list is introduced by "; most used".
  if (!stats.colorUsage.empty()) {
    color += ", " + Plural(report.styleCount, "style");
    color += stats.colorUsage.size() == 1 ? ": " : "; most used ";
    for (std::size_t i = 0; i < stats.colorUsage.size() && i < kMostUsedShown; ++i) {
      ColorUsage const& usage = stats.colorUsage[i];
      color += (i > 0 ? ", " : "") + RgbaText(mesh.palette[usage.paletteIndex].color) + " (" +
               Plural(usage.polygonCount, "polygon") + ")";
    }
  }
  Line(out, "colour", color);

  if (stats.hasBounds) {
    std::string size;
    // Bounds from (0, 0, 0) to (10, 20, 5) give the size "10 x 20 x 5". The subtraction is done in
    // double, before any rounding for print.
    for (int axis = 0; axis < 3; ++axis)
      size += (axis > 0 ? " x " : "") + Number(stats.boundsMax[axis] - stats.boundsMin[axis]);
    Line(out, "bounds",
         PointText(stats.boundsMin) + " to " + PointText(stats.boundsMax) + ", size " + size);
  } else {
    Line(out, "bounds", "none: no vertex has three finite coordinates");
  }
  if (stats.nonFiniteVertices > 0)
    Line(out, "non-finite", Plural(stats.nonFiniteVertices, "vertex") + " left out of the bounds");
  Line(out, "area", Number(stats.surfaceArea));
  Line(out, "closed",
       stats.closed ? "yes: every edge is shared by exactly two polygons"
                    : "no: some edge is not shared by exactly two polygons");
  // An open surface encloses no volume, so the line is left out then. A negative value is still
  // printed, with its sign explained by the direction the polygons face.
  if (stats.closed)
    Line(out, "volume",
         Number(stats.volume) + (stats.volume < 0 ? " (the polygons face inward)" : ""));
  Line(out, "degenerate", Plural(stats.degeneratePolygons, "polygon"));
  Line(out, "load", load);
  if (report.blackFromZeroWords)
    out << "hint: " << kHint << '\n';
}

// Writes null instead of dropping the key, so the object has the same keys with or without a part
// or mesh.
void OptionalId(JsonWriter& json, const char* key, Orvex::IObject const* object) {
  json.Key(key);
  if (object != nullptr)
    json.String(object->Id().Str());
  else
    json.Null();
}

// Each key is written on every run, with 0, null or an empty array where there is nothing to
// report, so a reader need not test for missing keys. The order of calls is the order in the
// output, and each Key must be followed by one value.
void WriteJson(ProducerSession const& session, ToolCommand const& command, InfoReport const& report,
               std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("file");
  json.String(command.inputPath);
  json.Key("ids");
  json.BeginObject(Layout::Inline);
  json.Key("root");
  json.String(session.RootIdText());
  json.Key("file");
  json.String(session.File().Id().Str());
  OptionalId(json, "part", session.Part());
  OptionalId(json, "mesh", session.Mesh());
  json.EndObject();

  Orvex::STLProducerOptions const& options = session.Options();
  json.Key("options");
  json.BeginObject(Layout::Inline);
  json.Key("wantColor");
  json.Bool(options.WantColor());
  json.Key("colorSchema");
  json.Int(options.ColorSchema());
  json.Key("unitType");
  json.Int(options.UnitType());
  json.EndObject();

  MeshStatistics const& stats = report.stats;
  json.Key("polygons");
  // A missing mesh counts as 0 here, the same as a mesh without polygons; the "mesh" id above
  // tells the two apart, being null only when there is none.
  json.UInt(report.mesh ? report.mesh->PolygonCount() : 0);
  json.Key("vertices");
  json.UInt(report.mesh ? report.mesh->vertices.size() : 0);
  json.Key("normals");
  json.UInt(report.mesh ? report.mesh->normals.size() : 0);

  json.Key("color");
  json.BeginObject();
  json.Key("mode");
  json.String(report.colorMode);
  json.Key("styles");
  json.UInt(report.styleCount);
  json.Key("mostUsed");
  json.BeginArray();
  for (std::size_t i = 0; i < stats.colorUsage.size() && i < kMostUsedShown; ++i) {
    ColorUsage const& usage = stats.colorUsage[i];
    // Gather fills stats only together with mesh, so an entry in colorUsage means that report.mesh
    // is set.
    PaletteEntry const& entry = report.mesh->palette[usage.paletteIndex];
    json.BeginObject(Layout::Inline);
    json.Key("id");
    json.String(entry.styleId);
    json.Key("rgba");
    json.BeginArray(Layout::Inline);
    json.Int(entry.color.Red());
    json.Int(entry.color.Green());
    json.Int(entry.color.Blue());
    json.Int(entry.color.Alpha());
    json.EndArray();
    json.Key("polygons");
    json.UInt(usage.polygonCount);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();

  json.Key("boundingBox");
  if (stats.hasBounds) {
    json.BeginObject(Layout::Inline);
    for (auto const* key : {"min", "max"}) {
      // The second letter tells the two keys apart: the 'i' of "min" picks boundsMin, the 'a' of
      // "max" picks boundsMax.
      auto const& corner = key[1] == 'i' ? stats.boundsMin : stats.boundsMax;
      json.Key(key);
      json.BeginArray(Layout::Inline);
      // Corners go out as floats, as they do in the text layout, while area and volume keep their
      // double precision.
      for (double value : corner)
        json.Float(static_cast<float>(value));
      json.EndArray();
    }
    json.EndObject();
  } else {
    json.Null();
  }
  json.Key("nonFiniteVertices");
  json.UInt(stats.nonFiniteVertices);
  json.Key("surfaceArea");
  json.Double(stats.surfaceArea);
  json.Key("closed");
  json.Bool(stats.closed);
  json.Key("volume");
  // As in the text layout, a volume is given only for a closed mesh; here null takes its place.
  if (stats.closed)
    json.Double(stats.volume);
  else
    json.Null();
  json.Key("degeneratePolygons");
  json.UInt(stats.degeneratePolygons);
  json.Key("loadSeconds");
  json.Double(session.LoadSeconds());
  json.Key("peakMemoryBytes");
  json.UInt(report.peakBytes);
  json.Key("hint");
  if (report.blackFromZeroWords)
    json.String(kHint);
  else
    json.Null();
  json.Key("events");
  json.BeginArray();
  for (Orvex::FileEvent const& event : session.Events()) {
    json.BeginObject(Layout::Inline);
    json.Key("path");
    json.String(Orvex::UTF8String(event.path).Str());
    json.Key("message");
    json.String(event.message.Str());
    json.Key("code");
    json.Int(event.code);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

} // namespace

// The report is complete before the first character is written, so an exception while reading the
// mesh leaves out untouched.
void WriteInfo(ProducerSession& session, ToolCommand const& command, std::ostream& out) {
  InfoReport const report = Gather(session);
  if (command.json)
    WriteJson(session, command, report, out);
  else
    WriteText(session, command, report, out);
}

} // namespace OrvexTool
