/*
 * Turns one loaded STL file into one output file, or two for an OBJ with colours. The cheap
 * refusals come first (destination, input used as output, extension, viewer script), then the
 * load, the diagnosis, the reading of the mesh and the colour setting. One of three branches then
 * writes through AtomicOutputFile and collects its notes. The report is printed last, after
 * everything has been published.
 */
#include "tools/orvex-stl/commands/ExportCommand.h"

#include "tools/host/ExportFiles.h"
#include "tools/host/FloatText.h"
#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/ObjWriter.h"
#include "tools/host/PlyWriter.h"
#include "tools/orvex-stl/commands/ColorHints.h"
#include "tools/orvex-stl/commands/NoMeshReport.h"
#include "tools/orvex-stl/output/AtomicOutputFile.h"
#include "tools/orvex-stl/output/GltfWriter.h"
#include "tools/orvex-stl/output/OutputPath.h"
#include "tools/orvex-stl/output/ViewerPageWriter.h"
#include "tools/orvex-stl/session/ProducerSession.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/LengthUnit.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include <boost/filesystem.hpp>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace OrvexTool {

namespace {

namespace fs = boost::filesystem;

using OrvexHost::ExportFormat;

// Throws for an unknown extension; RunExport calls it before the load, so a mistyped name costs no
// reading time.
ExportFormat FormatOf(std::string const& outputPath) {
  if (auto const format = OrvexHost::ExportFormatOf(outputPath))
    return *format;
  throw std::runtime_error("cannot export to '" + outputPath +
                           "': the output must end in .ply, .obj, .glb, .gltf or .html");
}

// The HTML page counts as glTF because it embeds a binary glTF, so the same reading options and
// the same writer apply to it.
bool IsGltfBased(ExportFormat format) {
  return format == ExportFormat::Glb || format == ExportFormat::Gltf ||
         format == ExportFormat::Html;
}

// Strips the line ends of VersionText, since the text goes into a metadata field and not onto a
// terminal.
std::string ToolVersion() {
  std::string version = VersionText();
  while (!version.empty() && version.back() == '\n')
    version.pop_back();
  return version;
}

// The page's line on the model's extent: "20 x 10 x 5 mm".
std::string DimensionsText(OrvexHost::MeshData const& mesh,
                           std::optional<LengthUnitFacts> const& unit) {
  OrvexHost::MeshStatistics bounds;
  ComputeFiniteBounds(mesh, bounds);
  // Without a vertex that has finite coordinates there is no extent to give, so the text is empty
  // and not even the unit is added.
  if (!bounds.hasBounds)
    return {};
  std::string text;
  // The difference is taken in double and narrowed to float for printing: a minimum of -2 and a
  // maximum of 18 give 20.
  for (int axis = 0; axis < 3; ++axis)
    text +=
        (axis > 0 ? " x " : "") +
        OrvexHost::FloatText(static_cast<float>(bounds.boundsMax[axis] - bounds.boundsMin[axis]));
  return unit ? text + " " + unit->symbol : text;
}

// Writes a .glb, .gltf or .html.
GltfSummary WriteGltfBased(ExportFormat format, ToolCommand const& command,
                           OutputDestination destination, ProducerSession const& session,
                           OrvexHost::MeshData const& mesh, std::vector<std::string>& notes) {
  // The unit from the options is the starting value and stands when there is no mesh; with a mesh,
  // LengthUnit is given the variable to fill.
  Orvex::UnitTypeEnum unit = static_cast<Orvex::UnitTypeEnum>(session.Options().UnitType());
  if (session.Mesh() != nullptr)
    session.Mesh()->LengthUnit(unit);
  std::optional<LengthUnitFacts> const unitFacts = LengthUnitFactsOf(unit);
  GltfScene scene;
  scene.generator = ToolVersion();
  scene.nodeName = fs::path(command.inputPath).filename().string();
  // The factor from file units to metres. A unit without known facts gets 1.0, which leaves the
  // numbers unscaled.
  scene.metresPerUnit = unitFacts ? unitFacts->metres : 1.0;

  GltfSummary summary;
  AtomicOutputFile output(std::move(destination));
  if (format == ExportFormat::Html) {
    // The glTF is built in memory first, because the page needs it as one string and shows the
    // triangle count that only the writer's summary gives.
    std::ostringstream glb;
    summary = WriteGltf(mesh, scene, GltfContainer::Binary, glb);
    ViewerPageFacts facts;
    facts.fileName = scene.nodeName;
    facts.polygons = summary.triangles;
    // The size shown on the page is that of the input file, not of the page or the glTF inside it.
    facts.fileBytes = fs::file_size(command.inputPath);
    facts.dimensions = DimensionsText(mesh, unitFacts);
    WriteViewerPage(facts, glb.str(), output.Stream());
  } else {
    summary = WriteGltf(
        mesh, scene, format == ExportFormat::Glb ? GltfContainer::Binary : GltfContainer::Embedded,
        output.Stream());
  }
  // Commit comes after the last write to the stream and before the notes are read. An exception on
  // the way here skips it.
  output.Commit();
  notes = output.Notes();
  return summary;
}

} // namespace

int RunExport(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // Built and checked before the load, so an output that may not be written is refused without
  // reading the input. The object is later moved into exactly one of the three branches.
  OutputDestination destination(command.outputPath, command.force);
  RefuseInputAsOutput(command.inputPath, destination, "export");
  ExportFormat const format = FormatOf(command.outputPath);
  if (format == ExportFormat::Html)
    RequireViewerScript();

  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  auto const noMesh = DiagnoseSession(session, command.inputPath);
  // A file that is readable but has no facets goes on with an empty mesh; one that cannot be read
  // as STL stops here, before an output file is opened.
  if (noMesh && !noMesh->IsReadableStl()) {
    WriteErrorLine(err, command.inputPath + ": " + noMesh->reason + "; nothing was written");
    return 1;
  }
  // Only the OBJ branch writes normals, so only it pays for reading them. The glTF-based formats
  // ask for triangles only, the others take polygons of any corner count.
  OrvexHost::MeshData mesh =
      noMesh ? OrvexHost::MeshData{}
             : OrvexHost::ReadMeshData(session.Producer(), *session.Mesh(),
                                       format == ExportFormat::Obj ? OrvexHost::NormalsRead::Yes
                                                                   : OrvexHost::NormalsRead::No,
                                       IsGltfBased(format) ? OrvexHost::PolygonsRead::TrianglesOnly
                                                           : OrvexHost::PolygonsRead::AnyCorners);
  // Has to come before the writers and before the palette test of the OBJ branch, since it settles
  // which colours the mesh carries.
  ColorOutcome const color = noMesh ? ColorOutcome{}
                                    : ApplyColorSetting(command.inputPath, command.settings.color,
                                                        session.Options(), mesh);

  std::string written = command.outputPath;
  std::vector<std::string> notes;
  // Also marks which branch ran: the report below takes its counts from this summary when it is
  // set and from the mesh otherwise.
  std::optional<GltfSummary> gltf;
  if (IsGltfBased(format)) {
    gltf = WriteGltfBased(format, command, std::move(destination), session, mesh, notes);
  } else if (format == ExportFormat::Ply) {
    AtomicOutputFile ply(std::move(destination));
    OrvexHost::WritePly(mesh, ply.Stream());
    ply.Commit();
    notes = ply.Notes();
  } else {
    std::optional<OutputDestination> mtlDestination;
    fs::path const mtlPath = OrvexHost::MaterialPathOf(command.outputPath);
    // An empty palette means no material file. When there is one, its destination is checked
    // before the OBJ is opened, so a refusal leaves both paths untouched.
    if (!mesh.palette.empty()) {
      mtlDestination.emplace(mtlPath.string(), command.force);
      RefuseInputAsOutput(command.inputPath, *mtlDestination, "export");
    }
    AtomicOutputFile obj(std::move(destination));
    OrvexHost::WriteObj(mesh, mtlPath.filename().string(), obj.Stream());
    std::optional<AtomicOutputFile> mtl;
    if (mtlDestination) {
      mtl.emplace(std::move(*mtlDestination));
      OrvexHost::WriteMtl(mesh, mtl->Stream());
      written += " and " + mtlPath.string();
    }
    // Both files are prepared before either is published, so an exception from one Prepare leaves
    // before any Publish. The material file is published first, because the OBJ refers to it by
    // name and should not appear without it.
    obj.Prepare();
    if (mtl) {
      mtl->Prepare();
      mtl->Publish();
    }
    obj.Publish();
    notes = obj.Notes();
    if (mtl)
      notes.insert(notes.end(), mtl->Notes().begin(), mtl->Notes().end());
  }
  if (noMesh)
    out << TerminalText(command.inputPath + ": " + noMesh->reason) << "; wrote an empty mesh\n";
  // What the file carries: glTF and a PLY written here have no normals, and
  // glTF no polygon with a non-finite corner.
  std::string summary;
  if (gltf) {
    // Counts come from the writer and not from the mesh, because polygons with a non-finite corner
    // were left out of the file.
    summary = Plural(gltf->vertices, "vertex", "vertices") + ", " +
              Plural(gltf->triangles, "polygon") + ", " + ColorSummary(mesh);
    if (gltf->nonFinitePolygons > 0)
      summary +=
          "; " + Plural(gltf->nonFinitePolygons, "polygon") + " with non-finite corners left out";
  } else {
    summary = Plural(mesh.vertices.size(), "vertex", "vertices") + ", ";
    if (format == ExportFormat::Obj)
      summary += Plural(mesh.normalCount, "normal") + ", ";
    summary += Plural(mesh.PolygonCount(), "polygon") + ", " + ColorSummary(mesh);
  }
  out << "wrote " << TerminalText(written) << ": " << summary << "\n";
  WriteNotesAndHints(notes, color, out);
  return 0;
}

} // namespace OrvexTool
