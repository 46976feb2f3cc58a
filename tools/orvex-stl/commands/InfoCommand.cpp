/*
 * Loads one file, gathers all that is known about it into an InfoReport, and prints that report as
 * labelled text or as JSON. Both layouts walk the same table of fields, so an item is added in one
 * place and appears in table order in either. The report borrows the session and the command,
 * which must outlive it. The text layout drops items that have nothing to say, while JSON keeps
 * each of its keys and uses null, zero or an empty array.
 */
#include "tools/orvex-stl/commands/InfoCommand.h"

#include "tools/host/FloatText.h"
#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/MeshSummary.h"
#include "tools/orvex-stl/commands/ColorHints.h"
#include "tools/orvex-stl/commands/NoMeshReport.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/JsonWriter.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/host/UnitNames.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTool {

namespace {

using Layout = JsonWriter::Layout;

// Caps the colour list in both layouts: with seven colours in use the first five entries are
// shown, and the style count still gives the total.
constexpr std::size_t kMostUsedShown = 5;

// Everything info prints, gathered once for both layouts.
struct InfoReport {
  // Borrowed pointers; Gather sets both before a field reads them, so the fields dereference them
  // without a test.
  ProducerSession const* session = nullptr;
  ToolCommand const* command = nullptr;
  std::optional<OrvexDiagnosis::NoMeshDiagnosis> noMesh;
  OrvexHost::MeshSummary summary;
  std::optional<std::string> colorNote;
  std::vector<std::string> hints;
  std::uint64_t peakBytes = 0;
};

// Fills the report in one pass, so that the field functions only format and never query the mesh
// for statistics themselves.
void Gather(ProducerSession& session, ToolCommand const& command,
            std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& noMesh, InfoReport& report) {
  report.session = &session;
  report.command = &command;
  report.noMesh = noMesh;
  report.summary =
      OrvexHost::SummarizeMesh(session.Tree(), command.inputPath, command.settings.color);
  // The colour outcome needs a mesh to describe; without one the note stays unset and the hints
  // stay empty.
  if (report.summary.mesh) {
    ColorOutcome color = DescribeColorSetting(command.settings.color, report.summary.colorlessWords,
                                              *report.summary.mesh);
    report.colorNote = std::move(color.note);
    report.hints = std::move(color.hints);
  }
  report.peakBytes = session.PeakBytesAfterLoad();
}

std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

// Coordinates are narrowed to float before printing, so the text carries no digits beyond what a
// float holds.
std::string PointText(std::array<double, 3> const& point) {
  return "(" + OrvexHost::FloatText(static_cast<float>(point[0])) + ", " +
         OrvexHost::FloatText(static_cast<float>(point[1])) + ", " +
         OrvexHost::FloatText(static_cast<float>(point[2])) + ")";
}

// Ids come from the file and may hold quotes or control characters; JSON escaping keeps such an id
// on one line and its end recognisable.
std::string QuotedId(Orvex::UTF8String const& id) {
  return "\"" + JsonWriter::Escape(id.Str()) + "\"";
}

// Takes the common base, so one function serves the part and the mesh, either of which may be
// null.
void OptionalId(JsonWriter& json, Orvex::IObject const* object) {
  if (object != nullptr)
    json.String(object->Id().Str());
  else
    json.Null();
}

using Lines = std::vector<std::string>;

// One item of the report in both layouts: the text lines under `label`
// (none leaves it out) and the JSON value under `key`. A null label or key
// keeps the item out of that layout.
struct InfoField {
  // When this is null, WriteText skips the field before calling `text`, so `text` may be empty
  // then. The same holds for `key` and `json` in WriteJson. A field with a label or key must have
  // the matching function.
  const char* label;
  const char* key;
  std::function<Lines(InfoReport const&)> text;
  std::function<void(InfoReport const&, JsonWriter&)> json;
};

// Text lines that exist only with a mesh.
Lines WithMesh(InfoReport const& report, std::string const& line) {
  // The line is built by the caller before this test runs, so a caller that takes its value from
  // the mesh has to guard that access itself, as the polygon, vertex and normal fields do.
  return report.summary.mesh ? Lines{line} : Lines{};
}

// Closed, or which rule fails and on how many edges.
std::string ClosedText(OrvexHost::MeshStatistics const& stats) {
  // Kept apart from the failures, because such an edge can still be balanced: four polygons
  // meeting at one edge, two in each direction, leave the mesh closed. It is therefore added in
  // brackets to either answer.
  std::string const overShared =
      stats.overSharedEdges == 0
          ? ""
          : Plural(stats.overSharedEdges, "edge") + " shared by more than two polygons";
  if (stats.closed)
    return "yes: every edge is used as often in one direction as in the other" +
           (overShared.empty() ? "" : " (" + overShared + ")");
  // Several rules can fail at once, so each adds its own phrase and they are joined with
  // semicolons.
  std::vector<std::string> failed;
  if (stats.openEdges > 0)
    failed.push_back(Plural(stats.openEdges, "open edge") + " (used by one polygon)");
  if (stats.sameDirectionEdges > 0)
    failed.push_back("orientation inconsistent (" + Plural(stats.sameDirectionEdges, "edge") +
                     " shared by two polygons in the same direction)");
  // Open edges and edges used twice in the same direction are both unbalanced, so taking them off
  // leaves the edges of three or more polygons. With 5 unbalanced, 2 open and 1 in the same
  // direction, 2 remain. The subtraction is unsigned and relies on both counts being part of the
  // total.
  std::uint64_t const otherUnbalanced =
      stats.unbalancedEdges - stats.openEdges - stats.sameDirectionEdges;
  if (otherUnbalanced > 0)
    failed.push_back(Plural(otherUnbalanced, "edge") +
                     " of more than two polygons used more often in one direction than the "
                     "other");
  // Not closed and yet no failed rule leaves only a mesh without edges, which has nothing that
  // could be balanced.
  if (failed.empty())
    return "no: the mesh has no edge";
  std::string text = "no: ";
  for (std::size_t i = 0; i < failed.size(); ++i)
    text += (i > 0 ? "; " : "") + failed[i];
  return text + (overShared.empty() ? "" : " (" + overShared + ")");
}

std::vector<InfoField> const& Fields() {
  // Built on the first call and constant afterwards. Initialisation of a function's static is
  // thread-safe, and the lambdas capture nothing, so files read on several threads can share the
  // table. The order here is the order of the output.
  static const std::vector<InfoField> fields = {
      {"file", "file", [](InfoReport const& r) { return Lines{r.command->inputPath}; },
       [](InfoReport const& r, JsonWriter& json) { json.String(r.command->inputPath); }},
      {"ids", "ids",
       [](InfoReport const& r) {
         ProducerSession const& s = *r.session;
         // Root and file ids are there for every session; part and mesh ids join the line only
         // when those objects exist.
         std::string ids =
             "root " + QuotedId(s.RootIdText().c_str()) + ", file " + QuotedId(s.File().Id());
         if (s.Part() != nullptr)
           ids += ", part " + QuotedId(s.Part()->Id());
         if (s.Mesh() != nullptr)
           ids += ", mesh " + QuotedId(s.Mesh()->Id());
         return Lines{ids};
       },
       [](InfoReport const& r, JsonWriter& json) {
         ProducerSession const& s = *r.session;
         json.BeginObject(Layout::Inline);
         json.Key("root");
         json.String(s.RootIdText());
         json.Key("file");
         json.String(s.File().Id().Str());
         json.Key("part");
         OptionalId(json, s.Part());
         json.Key("mesh");
         OptionalId(json, s.Mesh());
         json.EndObject();
       }},
      {nullptr, "options", nullptr,
       [](InfoReport const& r, JsonWriter& json) {
         // The options as the producer holds them, written as raw codes. They have no text label,
         // so only JSON shows them.
         Orvex::STLProducerOptions const& options = r.session->Options();
         json.BeginObject(Layout::Inline);
         json.Key("wantColor");
         json.Bool(options.WantColor());
         json.Key("colorSchema");
         json.Int(options.ColorSchema());
         json.Key("unitType");
         json.Int(options.UnitType());
         json.EndObject();
       }},
      {"reported", "events",
       [](InfoReport const& r) {
         // One line per event, each printed under the same label; no events means no line. The
         // event's code appears only in JSON.
         Lines lines;
         for (Orvex::FileEvent const& event : r.session->Events())
           lines.push_back(Orvex::UTF8String(event.path).Str() + ": " + event.message.Str());
         return lines;
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.BeginArray();
         for (Orvex::FileEvent const& event : r.session->Events()) {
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
       }},
      {"mesh", "reason",
       [](InfoReport const& r) { return r.noMesh ? Lines{"none: " + r.noMesh->reason} : Lines{}; },
       [](InfoReport const& r, JsonWriter& json) {
         // Null here means that there is a mesh. The counts below are 0 without one, so this key
         // is what tells a missing mesh from an empty count.
         if (r.noMesh)
           json.String(r.noMesh->reason);
         else
           json.Null();
       }},
      {"polygons", "polygons",
       [](InfoReport const& r) {
         // The mesh is tested here although WithMesh tests it too, because this argument is
         // evaluated before WithMesh is entered.
         return WithMesh(r, r.summary.mesh ? std::to_string(r.summary.mesh->PolygonCount()) : "");
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.UInt(r.summary.mesh ? r.summary.mesh->PolygonCount() : 0);
       }},
      {"vertices", "vertices",
       [](InfoReport const& r) {
         return WithMesh(
             r, r.summary.mesh ? std::to_string(r.summary.mesh->vertices.size()) + " unique" : "");
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.UInt(r.summary.mesh ? r.summary.mesh->vertices.size() : 0);
       }},
      {"normals", "normals",
       [](InfoReport const& r) {
         return WithMesh(r, r.summary.mesh ? std::to_string(r.summary.mesh->normalCount) + " unique"
                                           : "");
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.UInt(r.summary.mesh ? r.summary.mesh->normalCount : 0);
       }},
      {"unit", "unit",
       [](InfoReport const& r) {
         if (!r.summary.unit)
           return Lines{};
         // The name is null for a code the table of names does not know; the text then says
         // "unnamed" and the code still identifies the unit.
         const char* name = OrvexHost::UnitNameOf(*r.summary.unit);
         return Lines{std::string(name != nullptr ? name : "unnamed") + " (code " +
                      std::to_string(*r.summary.unit) + ")"};
       },
       [](InfoReport const& r, JsonWriter& json) {
         // Returning the void call ends the function with null as the value, so the object below
         // is not started.
         if (!r.summary.unit)
           return json.Null();
         const char* name = OrvexHost::UnitNameOf(*r.summary.unit);
         json.BeginObject(Layout::Inline);
         json.Key("code");
         json.Int(*r.summary.unit);
         json.Key("name");
         if (name != nullptr)
           json.String(name);
         else
           json.Null();
         json.EndObject();
       }},
      {"colour", "color",
       [](InfoReport const& r) {
         if (!r.summary.mesh)
           return Lines{};
         std::string color = r.summary.colorMode;
         // Styles with their polygon counts. When it is empty, only the colour mode is printed.
         auto const& usage = r.summary.stats.colorUsage;
         if (!usage.empty()) {
           color += ", " + Plural(r.summary.styleCount, "style");
           // A single entry needs no ranking, so the words "most used" appear only from two
           // entries on.
           color += usage.size() == 1 ? ": " : "; most used ";
           for (std::size_t i = 0; i < usage.size() && i < kMostUsedShown; ++i)
             color += (i > 0 ? ", " : "") +
                      RgbaText(r.summary.mesh->palette[usage[i].paletteIndex].color) + " (" +
                      Plural(usage[i].polygonCount, "polygon") + ")";
         }
         return Lines{color};
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.BeginObject();
         // The setting is what the command asked for, the mode is what the summary found; both are
         // given because they can differ.
         json.Key("setting");
         json.String(ColorSettingName(r.command->settings.color));
         json.Key("mode");
         json.String(r.summary.colorMode);
         json.Key("styles");
         json.UInt(r.summary.styleCount);
         json.Key("mostUsed");
         json.BeginArray();
         auto const& usage = r.summary.stats.colorUsage;
         for (std::size_t i = 0; i < usage.size() && i < kMostUsedShown; ++i) {
           // The mesh is dereferenced without a test, which relies on the usage list being empty
           // when there is no mesh.
           OrvexHost::PaletteEntry const& entry = r.summary.mesh->palette[usage[i].paletteIndex];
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
           json.UInt(usage[i].polygonCount);
           json.EndObject();
         }
         json.EndArray();
         json.Key("note");
         // The note sits inside this object in JSON, which is why the separate note field that
         // follows has no key.
         if (r.colorNote)
           json.String(*r.colorNote);
         else
           json.Null();
         json.EndObject();
       }},
      {"note", nullptr,
       [](InfoReport const& r) { return r.colorNote ? Lines{*r.colorNote} : Lines{}; }, nullptr},
      {"bounds", "boundingBox",
       [](InfoReport const& r) {
         if (!r.summary.mesh)
           return Lines{};
         OrvexHost::MeshStatistics const& stats = r.summary.stats;
         // A mesh can exist without bounds, for instance when each vertex has a NaN coordinate;
         // the text says so, while JSON gives null for this and for a missing mesh alike.
         if (!stats.hasBounds)
           return Lines{"none: no vertex has three finite coordinates"};
         std::string size;
         // The size is computed from the double bounds and rounded to seven digits: from -2 to 18
         // prints 20.
         for (int axis = 0; axis < 3; ++axis)
           size += (axis > 0 ? " x " : "") + Number(stats.boundsMax[axis] - stats.boundsMin[axis]);
         return Lines{PointText(stats.boundsMin) + " to " + PointText(stats.boundsMax) + ", size " +
                      size};
       },
       [](InfoReport const& r, JsonWriter& json) {
         if (!r.summary.stats.hasBounds)
           return json.Null();
         json.BeginObject(Layout::Inline);
         // Pairs each key with a pointer to its corner, so both arrays are written by the same
         // loop and no corner is copied.
         std::pair<const char*, std::array<double, 3> const*> const corners[] = {
             {"min", &r.summary.stats.boundsMin}, {"max", &r.summary.stats.boundsMax}};
         for (auto const& [key, corner] : corners) {
           json.Key(key);
           json.BeginArray(Layout::Inline);
           for (double value : *corner)
             json.Float(static_cast<float>(value));
           json.EndArray();
         }
         json.EndObject();
       }},
      {"non-finite", "nonFiniteVertices",
       [](InfoReport const& r) {
         // Printed only when it explains something: vertices that the bounds ignore. JSON gives
         // the count even when it is 0.
         if (r.summary.stats.nonFiniteVertices == 0)
           return Lines{};
         return Lines{Plural(r.summary.stats.nonFiniteVertices, "vertex", "vertices") +
                      " left out of the bounds"};
       },
       [](InfoReport const& r, JsonWriter& json) { json.UInt(r.summary.stats.nonFiniteVertices); }},
      {"area", "surfaceArea",
       [](InfoReport const& r) { return WithMesh(r, Number(r.summary.stats.surfaceArea)); },
       [](InfoReport const& r, JsonWriter& json) { json.Double(r.summary.stats.surfaceArea); }},
      {"closed", "closed",
       [](InfoReport const& r) { return WithMesh(r, ClosedText(r.summary.stats)); },
       [](InfoReport const& r, JsonWriter& json) { json.Bool(r.summary.stats.closed); }},
      {nullptr, "openEdges", nullptr,
       [](InfoReport const& r, JsonWriter& json) { json.UInt(r.summary.stats.openEdges); }},
      {nullptr, "overSharedEdges", nullptr,
       [](InfoReport const& r, JsonWriter& json) { json.UInt(r.summary.stats.overSharedEdges); }},
      {nullptr, "sameDirectionEdges", nullptr,
       [](InfoReport const& r, JsonWriter& json) {
         json.UInt(r.summary.stats.sameDirectionEdges);
       }},
      {nullptr, "unbalancedEdges", nullptr,
       [](InfoReport const& r, JsonWriter& json) { json.UInt(r.summary.stats.unbalancedEdges); }},
      {"volume", "volume",
       [](InfoReport const& r) {
         // A volume needs a surface that encloses space, so an open mesh gets no line here and
         // null in JSON, not a misleading number.
         if (!r.summary.stats.closed)
           return Lines{};
         // The volume is signed by the orientation of the polygons. A negative value is kept as it
         // is, and the text explains the sign.
         return Lines{Number(r.summary.stats.volume) +
                      (r.summary.stats.volume < 0 ? " (the polygons face inward)" : "")};
       },
       [](InfoReport const& r, JsonWriter& json) {
         if (r.summary.stats.closed)
           json.Double(r.summary.stats.volume);
         else
           json.Null();
       }},
      {"degenerate", "degeneratePolygons",
       [](InfoReport const& r) {
         // The degenerate count is shown even when it is 0; the non-finite part is added only when
         // there are such polygons.
         std::string line = Plural(r.summary.stats.degeneratePolygons, "polygon");
         if (r.summary.stats.nonFinitePolygons > 0)
           line += "; " + Plural(r.summary.stats.nonFinitePolygons, "polygon") +
                   " with non-finite corners, left out of the area";
         return WithMesh(r, line);
       },
       [](InfoReport const& r, JsonWriter& json) {
         json.UInt(r.summary.stats.degeneratePolygons);
       }},
      {nullptr, "nonFinitePolygons", nullptr,
       [](InfoReport const& r, JsonWriter& json) { json.UInt(r.summary.stats.nonFinitePolygons); }},
      // Several files at once leave the load's cost out: it differs from run to
      // run, and the peak is the whole process's, shared by the threads.
      {"load", "loadSeconds",
       [](InfoReport const& r) {
         if (r.command->batch)
           return Lines{};
         return Lines{DurationText(r.session->LoadSeconds()) + ", peak memory " +
                      ByteSizeText(r.peakBytes)};
       },
       [](InfoReport const& r, JsonWriter& json) {
         // The key stays with null for one file of several, so the objects have the same keys in
         // both modes.
         if (r.command->batch)
           json.Null();
         else
           json.Double(r.session->LoadSeconds());
       }},
      {nullptr, "peakMemoryBytes", nullptr,
       [](InfoReport const& r, JsonWriter& json) {
         if (r.command->batch)
           json.Null();
         else
           json.UInt(r.peakBytes);
       }},
      {"hint", "hints", [](InfoReport const& r) { return r.hints; },
       [](InfoReport const& r, JsonWriter& json) {
         json.BeginArray();
         for (std::string const& hint : r.hints)
           json.String(hint);
         json.EndArray();
       }},
  };
  return fields;
}

void WriteText(InfoReport const& report, std::ostream& out) {
  // A field that gives several lines repeats its label on each of them, and one that gives none
  // leaves no trace.
  for (InfoField const& field : Fields()) {
    if (field.label == nullptr)
      continue;
    for (std::string const& line : field.text(report)) {
      char padded[16];
      // Pads the label to 12 columns. The longest label has 10 characters, so two blanks remain
      // before the value; a label of more than 15 would be cut by the buffer.
      std::snprintf(padded, sizeof padded, "%-12s", field.label);
      // Each text line passes through TerminalText here, so the field functions can put paths and
      // messages from the file into their lines as they are.
      out << padded << TerminalText(line) << '\n';
    }
  }
}

void WriteJson(InfoReport const& report, std::ostream& out) {
  // One of several files goes on a single line, so each line of the combined output is a JSON
  // document of its own.
  JsonWriter json(out, report.command->batch ? JsonWriter::Document::OneLine
                                             : JsonWriter::Document::Indented);
  json.BeginObject();
  for (InfoField const& field : Fields()) {
    if (field.key == nullptr)
      continue;
    json.Key(field.key);
    // Each field function must write exactly one value, since its key has just been written.
    field.json(report, json);
  }
  json.EndObject();
}

} // namespace

// Takes the diagnosis from the caller, so that the caller can use the same one for the exit
// status.
void WriteInfo(ProducerSession& session, ToolCommand const& command,
               std::optional<OrvexDiagnosis::NoMeshDiagnosis> const& noMesh, std::ostream& out) {
  InfoReport report;
  Gather(session, command, noMesh, report);
  if (command.json)
    WriteJson(report, out);
  else
    WriteText(report, out);
}

int RunInfo(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  auto const diagnosis = DiagnoseSession(session, command.inputPath);
  // The report is written even without a mesh, with the reason in it; ReportNoMesh then reports on
  // `err` and gives the exit status.
  WriteInfo(session, command, diagnosis, out);
  return ReportNoMesh(diagnosis, command.inputPath, err);
}

} // namespace OrvexTool
