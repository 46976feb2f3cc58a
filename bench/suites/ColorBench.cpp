// Colours: decoding the kept attribute words of the benchmark mesh.

#include "bench/suites/BenchInputs.h"

#include "reader/FacetColors.h"

#include <boost/make_shared.hpp>

namespace {

// One word per facet: a random 15-bit colour with bit 15 set (schema 1), or
// all words 0 (schema 0, a uniform file).
Orvex::Stl::ColorWordChunkList MakeWords(bool perFacet) {
  // All the words go into one object, added in rising facet order, so the list that is returned
  // has a single chunk.
  auto words = boost::make_shared<Orvex::Stl::KeptColorWords>();
  for (std::uint32_t f = 0; f < OrvexBench::kBenchFacets; ++f) {
    std::uint16_t const word =
        perFacet ? static_cast<std::uint16_t>(0x8000u | OrvexBench::BenchSurface().Color15(f)) : 0;
    words->Add(f, word);
  }
  return {words};
}

void Decode(benchmark::State& state, bool perFacet) {
  Orvex::Stl::ColorWordChunkList const source = MakeWords(perFacet);
  Orvex::Stl::StlHeaderInfo header;
  header.format = Orvex::Stl::StlFormatEnum::Binary;
  header.headerText.assign(80, ' ');
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass gets a KeptColorWords object made from source and an empty colour vector, both set
    // up with the clock stopped, so no pass starts from the results of the one before.
    Orvex::Stl::ColorWordChunkList words{
        boost::make_shared<Orvex::Stl::KeptColorWords>(*source[0])};
    std::vector<Orvex::Color> colors;
    state.ResumeTiming();
    // Starting from NoColor means that a call which leaves mode alone fails the check below in
    // both benchmarks.
    Orvex::Stl::ColorMode mode = Orvex::Stl::ColorMode::NoColor;
    // The flag has to match the words: false goes with the words that have bit 15 set, true with
    // the words that are all 0.
    Orvex::Stl::DecodeFacetColors(colors, !perFacet, mode, header, words, OrvexBench::kBenchFacets);
    if (mode !=
        (perFacet ? Orvex::Stl::ColorMode::PerFacetColor : Orvex::Stl::ColorMode::UniformColor)) {
      state.SkipWithError("unexpected colour mode");
      return;
    }
    benchmark::DoNotOptimize(colors.data());
  }
  // Bytes are counted as one FacetColorWord per facet, not as the two bytes a word takes in the
  // file.
  OrvexBench::SetThroughput(state, sizeof(Orvex::Stl::FacetColorWord) * OrvexBench::kBenchFacets,
                            OrvexBench::kBenchFacets);
}

void BM_DecodeColorsPerFacet(benchmark::State& state) { Decode(state, true); }
void BM_DecodeColorsUniform(benchmark::State& state) { Decode(state, false); }

} // namespace

BENCHMARK(BM_DecodeColorsPerFacet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeColorsUniform)->Unit(benchmark::kMillisecond);
