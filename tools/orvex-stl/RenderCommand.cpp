/*
 * Draws the mesh of one STL file as a square PNG seen from a chosen direction. RunRender checks
 * the output name, loads the file and refuses, with exit code 1, a mesh that offers nothing to
 * draw. The bounds then set up the view, DrawMesh feeds projected triangles to the rasterizer, and
 * the finished image is written out. Judge sorts each polygon into drawn or skipped, and the
 * summary line reports the counts.
 */
#include "tools/orvex-stl/RenderCommand.h"

#include "tools/orvex-stl/AtomicOutputFile.h"
#include "tools/orvex-stl/ColorHints.h"
#include "tools/orvex-stl/MeshData.h"
#include "tools/orvex-stl/MeshStatistics.h"
#include "tools/orvex-stl/NoMeshReport.h"
#include "tools/orvex-stl/OutputPath.h"
#include "tools/orvex-stl/PngWriter.h"
#include "tools/orvex-stl/ProducerSession.h"
#include "tools/orvex-stl/Rasterizer.h"
#include "tools/orvex-stl/RenderView.h"

#include <cmath>
#include <stdexcept>

namespace OrvexTool {

namespace {

// Used for every polygon when the mesh has no palette.
constexpr Rgba8 kNeutralGrey{190, 190, 190, 255};

// Each polygon lands in exactly one of these, so together they add up to the polygon count.
struct DrawCounts {
  std::size_t drawn = 0;
  std::size_t degenerate = 0;
  std::size_t nonFinite = 0;
};

// Clamps instead of wrapping: 300 becomes 255 and -5 becomes 0, where a bare cast would give 44
// and 251.
std::uint8_t Channel(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Converts the palette once, in its own order, so that the indices in polygonPalette fit the
// result too.
std::vector<Rgba8> PaletteColors(MeshData const& mesh) {
  std::vector<Rgba8> colors;
  colors.reserve(mesh.palette.size());
  for (PaletteEntry const& entry : mesh.palette)
    colors.push_back({Channel(entry.color.Red()), Channel(entry.color.Green()),
                      Channel(entry.color.Blue()), Channel(entry.color.Alpha())});
  return colors;
}

enum class Verdict { Draw, NonFinite, Degenerate };

bool IsFinite(std::array<float, 3> const& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Twice the area of triangle abc, squared; zero or NaN when it has none.
double SquaredDoubleArea(std::array<float, 3> const& a, std::array<float, 3> const& b,
                         std::array<float, 3> const& d) {
  // Widening comes before the arithmetic, because the result multiplies four edge lengths: a right
  // triangle with legs of 1e-12 gives 1e-48, which is 0 in float but not in double.
  double const ux = double{b[0]} - a[0], uy = double{b[1]} - a[1], uz = double{b[2]} - a[2];
  double const vx = double{d[0]} - a[0], vy = double{d[1]} - a[1], vz = double{d[2]} - a[2];
  double const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  return nx * nx + ny * ny + nz * nz;
}

// Triangles, nearly every polygon of an STL mesh, take a short path: the
// squared area is positive exactly when the area is.
Verdict Judge(MeshData const& mesh, std::size_t first, std::size_t end) {
  auto corner = [&](std::size_t c) -> std::array<float, 3> const& {
    return mesh.vertices[mesh.vertexIndices[c]];
  };
  if (end - first == 3) {
    std::uint32_t const i = mesh.vertexIndices[first], j = mesh.vertexIndices[first + 1],
                        k = mesh.vertexIndices[first + 2];
    auto const &a = mesh.vertices[i], &b = mesh.vertices[j], &d = mesh.vertices[k];
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(d))
      return Verdict::NonFinite;
    // Equal indices settle the matter without computing an area. Distinct ones can still lie on
    // one line, as (0,0,0), (1,0,0), (2,0,0) do, with area 0. The negated comparison sends a NaN
    // here as well.
    if (i == j || j == k || i == k || !(SquaredDoubleArea(a, b, d) > 0.0))
      return Verdict::Degenerate;
    return Verdict::Draw;
  }
  // Finiteness is tested first, as in the triangle path, so a polygon that is both non-finite and
  // degenerate counts as non-finite.
  for (std::size_t c = first; c < end; ++c)
    if (!IsFinite(corner(c)))
      return Verdict::NonFinite;
  if (end - first < 3)
    return Verdict::Degenerate;
  for (std::size_t c = first; c < end; ++c)
    for (std::size_t other = c + 1; other < end; ++other)
      if (mesh.vertexIndices[c] == mesh.vertexIndices[other])
        return Verdict::Degenerate;
  double doubleArea = 0.0;
  // Adds up the same fan of triangles that DrawMesh draws. The areas are unsigned, so they cannot
  // cancel out, and one flat triangle in the fan does not condemn the whole polygon.
  for (std::size_t c = first + 1; c + 1 < end; ++c)
    doubleArea += std::sqrt(SquaredDoubleArea(corner(first), corner(c), corner(c + 1)));
  return doubleArea > 0.0 ? Verdict::Draw : Verdict::Degenerate;
}

// Facets of real files lie in any order, so their corners are random reads
// of the vertex list; fetching a few polygons ahead hides most of that.
constexpr std::size_t kPrefetchPolygons = 8;

DrawCounts DrawMesh(MeshData const& mesh, RenderView const& view, Rasterizer& rasterizer) {
  std::vector<Rgba8> const colors = PaletteColors(mesh);
  DrawCounts counts;
  std::array<float, 3> const* const vertices = mesh.vertices.data();
  std::uint32_t const* const indices = mesh.vertexIndices.data();
  std::size_t const polygonCount = mesh.PolygonCount();
  for (std::size_t p = 0; p < polygonCount; ++p) {
    // Written out here: GCC drops a call to a function that only prefetches.
    if (p + kPrefetchPolygons < polygonCount)
      for (std::size_t c = mesh.cornerStarts[p + kPrefetchPolygons];
           c < mesh.cornerStarts[p + kPrefetchPolygons + 1]; ++c)
        __builtin_prefetch(vertices + indices[c]);
    // The next polygon's start is this one's end, so cornerStarts holds one entry more than there
    // are polygons.
    std::size_t const first = mesh.cornerStarts[p];
    std::size_t const end = mesh.cornerStarts[p + 1];
    Verdict const verdict = Judge(mesh, first, end);
    if (verdict != Verdict::Draw) {
      // The conditional yields the counter itself, not a copy, so the increment reaches counts.
      ++(verdict == Verdict::NonFinite ? counts.nonFinite : counts.degenerate);
      continue;
    }
    Rgba8 const color = colors.empty() ? kNeutralGrey : colors[mesh.polygonPalette[p]];
    auto corner = [&](std::size_t c) { return view.Project(mesh.vertices[mesh.vertexIndices[c]]); };
    ViewPoint const a = corner(first);
    ViewPoint b = corner(first + 1);
    // Splits the polygon into a fan around its first corner: corners 0 to 4 give the triangles 0 1
    // 2, 0 2 3 and 0 3 4. Carrying next over into b means that each corner is projected once.
    for (std::size_t c = first + 1; c + 1 < end; ++c) {
      ViewPoint const next = corner(c + 1);
      rasterizer.DrawTriangle(a, b, next, color);
      b = next;
    }
    ++counts.drawn;
  }
  return counts;
}

std::string Plural(std::size_t count, char const* one, char const* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

int RunRender(ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // This check and the next need only the names, so they run before the load.
  RefuseInputAsOutput(command.inputPath, command.outputPath, "render");
  if (LowerCaseExtension(command.outputPath) != ".png")
    throw std::runtime_error("cannot render to '" + command.outputPath +
                             "': the output must end in .png");

  ProducerSession session(command.inputPath, command.settings, !command.quiet);
  // Returns the exit code for its caller to pass on. It is called only before the output file is
  // opened, which keeps its message true.
  auto refuse = [&](std::string const& reason) {
    err << "orvex-stl: " << command.inputPath << ": " << reason << "; nothing was written\n";
    return 1;
  };
  // Any diagnosis ends the command, since a picture needs a mesh; the code below relies on this
  // when it dereferences session.Mesh().
  if (auto const noMesh = DiagnoseSession(session, command.inputPath))
    return refuse(noMesh->reason);
  // Shading comes from the winding, so the normals are not needed.
  MeshData const mesh = ReadMeshData(session.Producer(), *session.Mesh(), NormalsRead::No);
  if (mesh.PolygonCount() == 0)
    return refuse("the mesh has no polygon");
  // The view is built from these bounds, so hasBounds is tested before boundsMin and boundsMax are
  // used.
  MeshStatistics bounds;
  ComputeFiniteBounds(mesh, bounds);
  if (!bounds.hasBounds)
    return refuse("no vertex of the mesh has finite coordinates, so there is nothing to draw");

  RenderView const view(command.view, bounds.boundsMin, bounds.boundsMax, command.imageSide);
  Rasterizer rasterizer(command.imageSide, command.imageSide);
  DrawCounts const counts = DrawMesh(mesh, view, rasterizer);
  RgbaImage const image = rasterizer.Finish();

  // Opened once the image is finished, so a failure while loading or drawing starts no output.
  // Commit follows when the whole PNG has gone into the stream.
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
  for (std::string const& hint : ColorHints(command.inputPath, session.Options(), mesh))
    out << "hint: " << hint << '\n';
  return 0;
}

} // namespace OrvexTool
