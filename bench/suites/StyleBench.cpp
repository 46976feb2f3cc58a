// Styles: assigning render styles to a mesh with a colour per facet (up to
// 32 768 distinct colours) and to a uniformly coloured one.

#include "bench/suites/BenchInputs.h"

#include "model/STLPolygonMesh.h"
#include "model/StyleAssignment.h"
#include "reader/FacetColors.h"

#include <orvex/IdSet.h>
#include <orvex/ObjectCollector.h>

#include <memory>

namespace {

// Gives one colour per facet, in facet order; alpha is fixed at 255, so only red, green and blue
// tell facets apart.
std::vector<Orvex::Color> PerFacetColors() {
  std::vector<Orvex::Color> colors(OrvexBench::kBenchFacets);
  for (std::uint32_t f = 0; f < OrvexBench::kBenchFacets; ++f) {
    Orvex::Stl::ColorChannels const c =
        Orvex::Stl::DecodeColorWord(OrvexBench::BenchSurface().Color15(f), false);
    colors[f].SetRGBA(c.red, c.green, c.blue, 255);
  }
  return colors;
}

void Assign(benchmark::State& state, bool perFacet) {
  // The uniform case passes a single default colour, opaque black, for the whole mesh.
  std::vector<Orvex::Color> const colors =
      perFacet ? PerFacetColors() : std::vector<Orvex::Color>(1);
  for (auto _ : state) {
    // AssignStyles leaves its results in the mesh, collector and set, so each pass needs new ones,
    // made while the clock is stopped.
    state.PauseTiming();
    // The assignment needs only the mesh's colours and polygon count.
    auto mesh = std::make_unique<Orvex::Stl::STLPolygonMesh>(
        Orvex::UTF8String("Mesh.bench.stl"), Orvex::UnitMillimeter, std::vector<const float*>(),
        std::vector<const float*>(), std::vector<std::uint32_t>(), std::vector<std::uint32_t>(),
        OrvexBench::kBenchFacets, colors,
        perFacet ? Orvex::Stl::ColorMode::PerFacetColor : Orvex::Stl::ColorMode::UniformColor,
        Orvex::Stl::FacetChunkList());
    auto collector = std::make_unique<Orvex::ObjectCollector>();
    Orvex::IdSet styleSet;
    state.ResumeTiming();
    Orvex::Stl::AssignStyles(*mesh, *collector, styleSet);
    state.PauseTiming();
    std::uint32_t index = 0;
    // Both kinds of mesh, the uniform one included, must end with a style in the set and a style
    // index for the last polygon.
    bool const isAssigned =
        !styleSet.IsEmpty() &&
        mesh->PolygonStyleIndex(OrvexBench::kBenchFacets - 1, index) == Orvex::ValueSpecified;
    // Freed here while the clock is stopped; left to the end of the scope, they would be destroyed
    // after ResumeTiming and counted.
    mesh.reset();
    collector.reset();
    // The clock must run again before the next pass, which starts by pausing it.
    state.ResumeTiming();
    if (!isAssigned) {
      state.SkipWithError("no style was assigned");
      return;
    }
  }
  // Bytes are those of the colour array, so the uniform run counts one Color against the same
  // number of facets; compare the two runs by facets, not bytes.
  OrvexBench::SetThroughput(state, sizeof(Orvex::Color) * colors.size(), OrvexBench::kBenchFacets);
}

void BM_AssignStylesPerFacet(benchmark::State& state) { Assign(state, true); }
void BM_AssignStylesUniform(benchmark::State& state) { Assign(state, false); }

} // namespace

BENCHMARK(BM_AssignStylesPerFacet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignStylesUniform)->Unit(benchmark::kMillisecond);
