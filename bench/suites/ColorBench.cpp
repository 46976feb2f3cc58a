// Colours: decoding the kept attribute words of the benchmark mesh.

#include "bench/suites/BenchInputs.h"

#include "reader/FacetColors.h"

#include <boost/make_shared.hpp>

namespace {

// One word per facet: a random 15-bit colour with bit 15 set (schema 1), or
// all words 0 (schema 0, a uniform file).
Orvex::ColorWordChunkList MakeWords(bool perFacet) {
  auto words = boost::make_shared<std::vector<Orvex::FacetColorWord>>();
  words->reserve(OrvexBench::kBenchFacets);
  for (std::uint32_t f = 0; f < OrvexBench::kBenchFacets; ++f) {
    std::uint16_t const word =
        perFacet ? static_cast<std::uint16_t>(0x8000u | OrvexBench::BenchSurface().Color15(f)) : 0;
    words->push_back({f, word});
  }
  return {words};
}

void Decode(benchmark::State& state, bool perFacet) {
  Orvex::ColorWordChunkList const source = MakeWords(perFacet);
  Orvex::StlHeaderInfo header;
  header.format = Orvex::Binary;
  header.headerText.assign(80, ' ');
  for (auto _ : state) {
    state.PauseTiming();
    Orvex::ColorWordChunkList words{
        boost::make_shared<std::vector<Orvex::FacetColorWord>>(*source[0])};
    std::vector<Orvex::Color> colors;
    state.ResumeTiming();
    Orvex::ColorMode mode = Orvex::NoColor;
    Orvex::DecodeFacetColors(colors, !perFacet, mode, header, words, OrvexBench::kBenchFacets);
    if (mode != (perFacet ? Orvex::PerFacetColor : Orvex::UniformColor)) {
      state.SkipWithError("unexpected colour mode");
      return;
    }
    benchmark::DoNotOptimize(colors.data());
  }
  OrvexBench::SetThroughput(state, sizeof(Orvex::FacetColorWord) * OrvexBench::kBenchFacets,
                            OrvexBench::kBenchFacets);
}

void BM_DecodeColorsPerFacet(benchmark::State& state) { Decode(state, true); }
void BM_DecodeColorsUniform(benchmark::State& state) { Decode(state, false); }

} // namespace

BENCHMARK(BM_DecodeColorsPerFacet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeColorsUniform)->Unit(benchmark::kMillisecond);
