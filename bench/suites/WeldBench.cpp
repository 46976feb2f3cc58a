// Welding: normals and corners of the benchmark mesh (shuffled facets, each
// vertex shared by six of them).

#include "bench/suites/BenchInputs.h"

#include "model/Welding.h"
#include "reader/FacetChunk.h"

namespace {

std::vector<const float*> const& FacetStarts() {
  static std::vector<const float*> const starts = [] {
    std::vector<float> const& floats = OrvexBench::BenchFacetFloats();
    std::vector<const float*> all;
    for (std::size_t f = 0; f < floats.size(); f += Orvex::kFloatsPerFacet)
      all.push_back(&floats[f]);
    return all;
  }();
  return starts;
}

void BM_WeldVertices(benchmark::State& state) {
  std::vector<const float*> const& starts = FacetStarts();
  for (auto _ : state) {
    std::vector<const float*> vertices;
    std::vector<std::uint32_t> indices;
    Orvex::WeldVertices(starts, vertices, indices);
    if (vertices.size() != OrvexBench::BenchSurface().VertexCount()) {
      state.SkipWithError("the weld did not find the mesh's vertices");
      return;
    }
    benchmark::DoNotOptimize(indices.data());
  }
  OrvexBench::SetThroughput(state, 36 * starts.size(), starts.size());
}

void BM_WeldNormals(benchmark::State& state) {
  std::vector<const float*> const& starts = FacetStarts();
  for (auto _ : state) {
    std::vector<const float*> normals;
    std::vector<std::uint32_t> indices;
    Orvex::WeldNormals(starts, normals, indices);
    if (normals.empty() || indices.size() != starts.size()) {
      state.SkipWithError("the weld gave no normals");
      return;
    }
    benchmark::DoNotOptimize(indices.data());
  }
  OrvexBench::SetThroughput(state, 12 * starts.size(), starts.size());
}

} // namespace

// Bytes are those of the keys read: 36 per facet for corners, 12 for normals.
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldNormals)->Unit(benchmark::kMillisecond);
