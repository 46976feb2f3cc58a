#include "tools/orvex-stl/geometry/MeshPicture.h"

#include "tools/host/PolygonShapes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace OrvexTool {

namespace {

struct DrawCounts {
  std::size_t drawn = 0;
  std::size_t degenerate = 0;
  std::size_t nonFinite = 0;
};

std::uint8_t Channel(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

std::vector<Rgba8> PaletteColors(OrvexHost::MeshData const& mesh) {
  std::vector<Rgba8> colors;
  colors.reserve(mesh.palette.size());
  for (OrvexHost::PaletteEntry const& entry : mesh.palette)
    colors.push_back({Channel(entry.color.Red()), Channel(entry.color.Green()),
                      Channel(entry.color.Blue()), Channel(entry.color.Alpha())});
  return colors;
}

// Facets of real files lie in any order, so their corners are random reads
// of the vertex list; fetching a few polygons ahead hides most of that.
constexpr std::size_t kPrefetchPolygons = 8;

// Draws polygons [firstPolygon, endPolygon).
DrawCounts DrawPolygons(OrvexHost::MeshData const& mesh, std::vector<Rgba8> const& colors,
                        RenderView const& view, std::size_t firstPolygon, std::size_t endPolygon,
                        Rasterizer& rasterizer) {
  DrawCounts counts;
  std::array<float, 3> const* const vertices = mesh.vertices.data();
  for (std::size_t p = firstPolygon; p < endPolygon; ++p) {
    // The builtin directly, as the statistics do: the plug-in's PrefetchLine
    // is internal to it, and the tool builds with GCC and clang only.
    if (p + kPrefetchPolygons < endPolygon)
      for (std::uint32_t vertex : mesh.Corners(p + kPrefetchPolygons))
        __builtin_prefetch(vertices + vertex);
    OrvexHost::CornerSpan const corners = mesh.Corners(p);
    OrvexGeometry::PolygonShape const shape = OrvexHost::PolygonShapeOf(mesh, p);
    if (shape != OrvexGeometry::PolygonShape::Proper) {
      ++(shape == OrvexGeometry::PolygonShape::NonFinite ? counts.nonFinite : counts.degenerate);
      continue;
    }
    Rgba8 const color = colors.empty() ? kNeutralGrey : colors[mesh.polygonPalette[p]];
    auto corner = [&](std::size_t c) { return view.Project(mesh.vertices[corners[c]]); };
    ViewPoint const a = corner(0);
    ViewPoint b = corner(1);
    for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
      ViewPoint const next = corner(c + 1);
      rasterizer.DrawTriangle(a, b, next, color);
      b = next;
    }
    ++counts.drawn;
  }
  return counts;
}

constexpr std::size_t kPolygonsPerThread = 250000;
// The corner reads are bound by memory; more threads than this gain little.
constexpr unsigned kMaxThreads = 4;
// A rasterizer holds 8 bytes per pixel; above this side a second one costs
// more than a large mesh.
constexpr int kMaxThreadedSide = 2048;

// The cores this process may run on (its affinity mask), not all the
// machine has.
unsigned UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

MeshPicture DrawMeshPicture(OrvexHost::MeshData const& mesh, RenderView const& view, int imageSide,
                            unsigned threadCount) {
  std::vector<Rgba8> const colors = PaletteColors(mesh);
  std::size_t const polygonCount = mesh.PolygonCount();
  std::size_t const runCount =
      std::max<std::size_t>(1, std::min<std::size_t>(threadCount, polygonCount));
  std::vector<Rasterizer> rasterizers;
  rasterizers.reserve(runCount);
  for (std::size_t run = 0; run < runCount; ++run)
    rasterizers.emplace_back(imageSide, imageSide);
  std::vector<DrawCounts> counts(runCount);
  std::vector<std::exception_ptr> failures(runCount);
  auto drawRun = [&](std::size_t run) {
    try {
      counts[run] = DrawPolygons(mesh, colors, view, polygonCount * run / runCount,
                                 polygonCount * (run + 1) / runCount, rasterizers[run]);
    } catch (...) {
      failures[run] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  // Reserved before any thread starts, so only starting a thread can throw in the loop.
  threads.reserve(runCount - 1);
  for (std::size_t run = 1; run < runCount; ++run) {
    try {
      threads.emplace_back(drawRun, run);
    } catch (std::system_error const&) {
      drawRun(run); // no thread to be had: the same run, drawn here
    }
  }
  drawRun(0);
  for (std::thread& thread : threads)
    thread.join();
  for (std::exception_ptr const& failure : failures)
    if (failure)
      std::rethrow_exception(failure);

  MeshPicture picture;
  for (std::size_t run = 0; run < runCount; ++run) {
    if (run > 0)
      rasterizers[0].Absorb(std::move(rasterizers[run]));
    picture.drawnPolygons += counts[run].drawn;
    picture.degeneratePolygons += counts[run].degenerate;
    picture.nonFinitePolygons += counts[run].nonFinite;
  }
  picture.image = rasterizers[0].Finish();
  return picture;
}

unsigned PictureThreadCount(std::size_t polygonCount, int imageSide) {
  if (imageSide > kMaxThreadedSide)
    return 1;
  std::size_t const wanted = std::max<std::size_t>(1, polygonCount / kPolygonsPerThread);
  return static_cast<unsigned>(std::min<std::size_t>({wanted, UsableCores(), kMaxThreads}));
}

} // namespace OrvexTool
