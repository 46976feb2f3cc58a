/*
 * Turns one loaded STL mesh into a PLY file, or into an OBJ file with an optional material file
 * beside it. The output path and its extension are checked before the session is built, so a bad
 * name fails without a load. The session is then diagnosed, its mesh is read into a MeshData, and
 * the writers fill output files that are published at the end. The summary, notes and hints go to
 * out; a refused input goes to err and gives exit code 1.
 */
#include "tools/orvex-stl/ExportCommand.h"

#include "tools/orvex-stl/AtomicOutputFile.h"
#include "tools/orvex-stl/ColorHints.h"
#include "tools/orvex-stl/HumanUnits.h"
#include "tools/orvex-stl/MeshData.h"
#include "tools/orvex-stl/NoMeshReport.h"
#include "tools/orvex-stl/ObjWriter.h"
#include "tools/orvex-stl/OutputPath.h"
#include "tools/orvex-stl/PlyWriter.h"
#include "tools/orvex-stl/ProducerSession.h"

#include <boost/filesystem.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace OrvexTool {

namespace {

namespace fs = boost::filesystem;

enum class OutputFormat { Ply, Obj };

// "Model.PLY" is lowered to ".ply" and gives Ply; a name without an extension matches neither case
// and throws.
OutputFormat FormatOf(std::string const& outputPath) {
  std::string const extension = LowerCaseExtension(outputPath);
  if (extension == ".ply")
    return OutputFormat::Ply;
  if (extension == ".obj")
    return OutputFormat::Obj;
  throw std::runtime_error("cannot export to '" + outputPath +
                           "': the output must end in .ply or .obj");
}

} // namespace

int RunExport(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  OutputDestination destination(command.outputPath, command.force);
  RefuseInputAsOutput(command.inputPath, destination, "export");
  OutputFormat const format = FormatOf(command.outputPath);

  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  auto const noMesh = DiagnoseSession(session, command.inputPath);
  // A readable STL that merely has no mesh passes this test and is exported as an empty mesh.
  if (noMesh && !noMesh->IsReadableStl()) {
    err << "orvex-stl: " << command.inputPath << ": " << noMesh->reason
        << "; nothing was written\n";
    return 1;
  }
  // session.Mesh() is dereferenced only without a diagnosis. Normals are requested for OBJ alone,
  // whose faces refer to them.
  MeshData const mesh =
      noMesh ? MeshData{}
             : ReadMeshData(session.Producer(), *session.Mesh(),
                            format == OutputFormat::Obj ? NormalsRead::Yes : NormalsRead::No);

  std::string written = command.outputPath;
  std::vector<std::string> notes;
  if (format == OutputFormat::Ply) {
    AtomicOutputFile ply(std::move(destination));
    WritePly(mesh, ply.Stream());
    ply.Commit();
    notes = ply.Notes();
  } else {
    std::optional<OutputDestination> mtlDestination;
    fs::path const mtlPath = fs::path(command.outputPath).replace_extension(".mtl");
    // The .mtl path is derived rather than typed by the user, so it gets the same checks, and gets
    // them before the OBJ output is opened.
    if (!mesh.palette.empty()) {
      mtlDestination.emplace(mtlPath.string(), command.force);
      RefuseInputAsOutput(command.inputPath, *mtlDestination, "export");
    }
    AtomicOutputFile obj(std::move(destination));
    WriteObj(mesh, mtlPath.filename().string(), obj.Stream());
    std::optional<AtomicOutputFile> mtl;
    if (mtlDestination) {
      mtl.emplace(std::move(*mtlDestination));
      WriteMtl(mesh, mtl->Stream());
      written += " and " + mtlPath.string();
    }
    // Both files are prepared before either is published, so a failure while preparing publishes
    // neither. The .mtl goes first, so that a published OBJ finds the material file it names.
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
    out << command.inputPath << ": " << noMesh->reason << "; wrote an empty mesh\n";
  out << "wrote " << written << ": " << Plural(mesh.vertices.size(), "vertex", "vertices") << ", "
      << Plural(mesh.normalCount, "normal") << ", " << Plural(mesh.PolygonCount(), "polygon")
      << ", " << ColorSummary(mesh) << "\n";
  for (std::string const& note : notes)
    out << "note: " << note << '\n';
  for (std::string const& hint : ColorHints(command.inputPath, session.Options(), mesh))
    out << "hint: " << hint << '\n';
  return 0;
}

} // namespace OrvexTool
