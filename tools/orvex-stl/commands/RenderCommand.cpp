/*
 * Runs the render command from checking the output path to the printed summary. The data goes from
 * the session to a MeshData copy, is coloured and measured there, becomes a picture and is encoded
 * into an output file that counts only once committed. The picture is complete before that file is
 * opened, so each refusal on the way leaves the disk untouched. Bad output paths and failed writes
 * leave as exceptions, while an input that gives no picture ends in a message and status 1.
 */
#include "tools/orvex-stl/commands/RenderCommand.h"

#include "tools/host/ExportFiles.h"
#include "tools/host/MeshData.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/PolygonShapes.h"
#include "tools/orvex-stl/commands/ColorHints.h"
#include "tools/orvex-stl/commands/NoMeshReport.h"
#include "tools/orvex-stl/geometry/MeshPicture.h"
#include "tools/orvex-stl/geometry/RenderView.h"
#include "tools/orvex-stl/output/AtomicOutputFile.h"
#include "tools/orvex-stl/output/OutputPath.h"
#include "tools/orvex-stl/output/PngWriter.h"
#include "tools/orvex-stl/session/ProducerSession.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace OrvexTool {

int RunRender(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // The output is checked before the load, so a refused path costs no parsing of a large file.
  OutputDestination destination(command.outputPath, command.force);
  RefuseInputAsOutput(command.inputPath, destination, "render");
  if (OrvexHost::LowerCaseExtension(command.outputPath) != ".png")
    throw std::runtime_error("cannot render to '" + command.outputPath +
                             "': the output must end in .png");

  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  // Returns the exit status as well as writing the line, so that each early exit is a single
  // return statement.
  auto refuse = [&](std::string const& reason) {
    WriteErrorLine(err, command.inputPath + ": " + reason + "; nothing was written");
    return 1;
  };
  if (auto const noMesh = DiagnoseSession(session, command.inputPath))
    return refuse(noMesh->reason);
  // Shading comes from the winding, so the normals are not needed.
  OrvexHost::MeshData mesh =
      OrvexHost::ReadMeshData(session.Producer(), *session.Mesh(), OrvexHost::NormalsRead::No);
  // Has to come before the drawing, which takes its colours from this mesh; the outcome is kept
  // for the notes printed at the end.
  ColorOutcome const color =
      ApplyColorSetting(command.inputPath, command.settings.color, session.Options(), mesh);
  if (mesh.PolygonCount() == 0)
    return refuse("the mesh has no polygon");
  OrvexHost::MeshStatistics bounds;
  ComputeFiniteBounds(mesh, bounds);
  // Without a finite vertex no polygon is finite, and the view has no box.
  std::optional<MeshPicture> drawn;
  if (bounds.hasBounds) {
    RenderView const view(command.view, bounds.boundsMin, bounds.boundsMax, command.imageSide);
    drawn = DrawMeshPicture(mesh, view, command.imageSide,
                            PictureThreadCount(mesh.PolygonCount(), command.imageSide));
  }
  // Either the view was never built or all polygons were skipped. The shapes are counted anew
  // because in the first case there is no picture to take counts from.
  if (!drawn || drawn->drawnPolygons == 0) {
    OrvexGeometry::PolygonShapeCounts const shapes = OrvexHost::CountPolygonShapes(mesh);
    return refuse("nothing to draw: of the mesh's " + Plural(mesh.PolygonCount(), "polygon") +
                  ", " + std::to_string(shapes.degenerate) + " degenerate and " +
                  std::to_string(shapes.nonFinite) + " with non-finite corners");
  }
  MeshPicture const& picture = *drawn;
  RgbaImage const& image = picture.image;

  // The destination checked at the start is moved in here and must not be used afterwards.
  AtomicOutputFile png(std::move(destination));
  try {
    WritePng(image, png.Stream());
  } catch (std::runtime_error const&) {
    // A failed write is told by the file, with its path and the system's
    // reason; anything else is the encoder's own message.
    if (!png.Stream())
      png.Commit();
    // Reached with a good stream, so the encoder's message passes on unchanged and the file stays
    // uncommitted.
    throw;
  }
  png.Commit();

  out << "wrote " << TerminalText(command.outputPath) << ": " << image.width << " x "
      << image.height << " pixels, " << ViewDirectionName(command.view) << " view, "
      << Plural(picture.drawnPolygons, "polygon") << " drawn";
  if (picture.degeneratePolygons > 0)
    out << ", " << picture.degeneratePolygons << " degenerate skipped";
  if (picture.nonFinitePolygons > 0)
    out << ", " << picture.nonFinitePolygons << " with non-finite corners skipped";
  out << '\n';
  WriteNotesAndHints(png.Notes(), color, out);
  return 0;
}

} // namespace OrvexTool
