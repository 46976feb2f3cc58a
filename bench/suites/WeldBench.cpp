// Welding: normals and corners of the benchmark mesh (shuffled facets, each
// vertex shared by six of them).

#include "bench/suites/BenchInputs.h"

#include "model/Welding.h"
#include "reader/FacetChunk.h"

namespace {

// The benchmark facets as one run, as a binary file read in one window gives them.
Orvex::Stl::WeldFacets const& BenchWeldFacets() {
  static Orvex::Stl::WeldFacets const facets = [] {
    std::vector<float> const& floats = OrvexBench::BenchFacetFloats();
    return Orvex::Stl::WeldFacets(
        {Orvex::Stl::FacetRun{floats.data(), floats.size() / Orvex::Stl::kFloatsPerFacet}});
  }();
  return facets;
}

void BM_WeldVertices(benchmark::State& state) {
  Orvex::Stl::WeldFacets const& facets = BenchWeldFacets();
  for (auto _ : state) {
    std::vector<const float*> vertices;
    std::vector<std::uint32_t> indices;
    Orvex::Stl::WeldVertices(facets, vertices, indices);
    if (vertices.size() != OrvexBench::BenchSurface().VertexCount()) {
      state.SkipWithError("the weld did not find the mesh's vertices");
      return;
    }
    benchmark::DoNotOptimize(indices.data());
  }
  OrvexBench::SetThroughput(state, 36 * facets.FacetCount(), facets.FacetCount());
}

void BM_WeldNormals(benchmark::State& state) {
  Orvex::Stl::WeldFacets const& facets = BenchWeldFacets();
  for (auto _ : state) {
    std::vector<const float*> normals;
    std::vector<std::uint32_t> indices;
    Orvex::Stl::WeldNormals(facets, normals, indices);
    if (normals.empty() || indices.size() != facets.FacetCount()) {
      state.SkipWithError("the weld gave no normals");
      return;
    }
    benchmark::DoNotOptimize(indices.data());
  }
  OrvexBench::SetThroughput(state, 12 * facets.FacetCount(), facets.FacetCount());
}

} // namespace

// Bytes are those of the keys read: 36 per facet for corners, 12 for normals.
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldNormals)->Unit(benchmark::kMillisecond);
