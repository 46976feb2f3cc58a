#include "tools/orvex-stl/RenderCommand.h"

#include "tools/orvex-stl/AtomicOutputFile.h"
#include "tools/orvex-stl/MeshData.h"
#include "tools/orvex-stl/MeshStatistics.h"
#include "tools/orvex-stl/OutputPath.h"
#include "tools/orvex-stl/PngWriter.h"
#include "tools/orvex-stl/ProducerSession.h"
#include "tools/orvex-stl/Rasterizer.h"
#include "tools/orvex-stl/RenderView.h"

#include <cmath>
#include <stdexcept>

namespace OrvexTool {

namespace {

constexpr Rgba8 kNeutralGrey{190, 190, 190, 255};

struct DrawCounts {
  std::size_t drawn = 0;
  std::size_t degenerate = 0;
  std::size_t nonFinite = 0;
};

std::uint8_t Channel(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

std::vector<Rgba8> PaletteColors(MeshData const& mesh) {
  std::vector<Rgba8> colors;
  colors.reserve(mesh.palette.size());
  for (PaletteEntry const& entry : mesh.palette)
    colors.push_back({Channel(entry.color.Red()), Channel(entry.color.Green()),
                      Channel(entry.color.Blue()), Channel(entry.color.Alpha())});
  return colors;
}

bool HasNonFiniteCorner(MeshData const& mesh, std::size_t first, std::size_t end) {
  for (std::size_t c = first; c < end; ++c)
    for (float coordinate : mesh.vertices[mesh.vertexIndices[c]])
      if (!std::isfinite(coordinate))
        return true;
  return false;
}

bool HasRepeatedVertex(MeshData const& mesh, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i)
    for (std::size_t j = i + 1; j < end; ++j)
      if (mesh.vertexIndices[i] == mesh.vertexIndices[j])
        return true;
  return false;
}

// Twice the area of the polygon fanned from its first corner, in model units.
double DoubleArea(MeshData const& mesh, std::size_t first, std::size_t end) {
  auto const& a = mesh.vertices[mesh.vertexIndices[first]];
  double area = 0.0;
  for (std::size_t c = first + 1; c + 1 < end; ++c) {
    auto const& b = mesh.vertices[mesh.vertexIndices[c]];
    auto const& d = mesh.vertices[mesh.vertexIndices[c + 1]];
    double const ux = double{b[0]} - a[0], uy = double{b[1]} - a[1], uz = double{b[2]} - a[2];
    double const vx = double{d[0]} - a[0], vy = double{d[1]} - a[1], vz = double{d[2]} - a[2];
    double const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    area += std::sqrt(nx * nx + ny * ny + nz * nz);
  }
  return area;
}

DrawCounts DrawMesh(MeshData const& mesh, RenderView const& view, Rasterizer& rasterizer) {
  std::vector<ViewPoint> projected;
  projected.reserve(mesh.vertices.size());
  for (auto const& vertex : mesh.vertices)
    projected.push_back(view.Project(vertex));
  std::vector<Rgba8> const colors = PaletteColors(mesh);

  DrawCounts counts;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    std::size_t const first = mesh.cornerStarts[p];
    std::size_t const end = mesh.cornerStarts[p + 1];
    if (HasNonFiniteCorner(mesh, first, end)) {
      ++counts.nonFinite;
      continue;
    }
    if (end - first < 3 || HasRepeatedVertex(mesh, first, end) ||
        !(DoubleArea(mesh, first, end) > 0.0)) {
      ++counts.degenerate;
      continue;
    }
    Rgba8 const color = colors.empty() ? kNeutralGrey : colors[mesh.polygonPalette[p]];
    ViewPoint const& a = projected[mesh.vertexIndices[first]];
    for (std::size_t c = first + 1; c + 1 < end; ++c)
      rasterizer.DrawTriangle(a, projected[mesh.vertexIndices[c]],
                              projected[mesh.vertexIndices[c + 1]], color);
    ++counts.drawn;
  }
  return counts;
}

std::string Plural(std::size_t count, char const* one, char const* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

void RunRender(ToolCommand const& command, std::ostream& out) {
  RefuseInputAsOutput(command.inputPath, command.outputPath, "render");
  if (LowerCaseExtension(command.outputPath) != ".png")
    throw std::runtime_error("cannot render to '" + command.outputPath +
                             "': the output must end in .png");

  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  std::string const nothingWritten = "; nothing was written";
  if (session.Mesh() == nullptr)
    throw std::runtime_error("'" + command.inputPath +
                             "' yields no mesh (missing, unreadable, empty, not STL, or no "
                             "facet)" +
                             nothingWritten);
  MeshData const mesh = ReadMeshData(session.Producer(), *session.Mesh());
  if (mesh.PolygonCount() == 0)
    throw std::runtime_error("the mesh of '" + command.inputPath + "' has no polygon" +
                             nothingWritten);
  MeshStatistics bounds;
  ComputeFiniteBounds(mesh, bounds);
  if (!bounds.hasBounds)
    throw std::runtime_error("the mesh of '" + command.inputPath +
                             "' has no vertex with finite coordinates, so there is nothing to "
                             "draw" +
                             nothingWritten);

  RenderView const view(command.view, bounds.boundsMin, bounds.boundsMax, command.imageSide);
  Rasterizer rasterizer(command.imageSide, command.imageSide);
  DrawCounts const counts = DrawMesh(mesh, view, rasterizer);
  RgbaImage const image = rasterizer.Finish();

  AtomicOutputFile png(command.outputPath);
  WritePng(image, png.Stream());
  png.Commit();

  out << "wrote " << command.outputPath << ": " << image.width << " x " << image.height
      << " pixels, " << ViewDirectionName(command.view) << " view, "
      << Plural(counts.drawn, "polygon", "polygons") << " drawn";
  if (counts.degenerate > 0)
    out << ", " << counts.degenerate << " degenerate skipped";
  if (counts.nonFinite > 0)
    out << ", " << counts.nonFinite << " with non-finite corners skipped";
  out << '\n';
}

} // namespace OrvexTool
