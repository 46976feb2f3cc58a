// ASCII parsing: one window of in-memory text through the facet grammar.

#include "bench/suites/BenchInputs.h"

#include "reader/AsciiStlParser.h"

namespace {

void BM_ParseAsciiWindow(benchmark::State& state) {
  std::string const& text = OrvexBench::BenchAsciiText();
  auto const* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  Orvex::Stl::WindowSpan span;
  // Skips the line "solid torus", 12 bytes with its line end, so that parsing starts at the first
  // facet. A facet takes at most 260 bytes of text, so the offsets fit in 32 bits.
  span.skip = static_cast<std::uint32_t>(text.find('\n') + 1);
  span.windowBytes = static_cast<std::uint32_t>(text.size());
  span.remaining = span.windowBytes - span.skip;
  for (auto _ : state) {
    // The parser keeps its chunks, so each pass needs a new one for the count below to hold; a
    // pass that lost facets would otherwise be reported as a fast one.
    Orvex::Stl::AsciiStlParser parser(Orvex::Stl::ByteCursor(bytes, text.size()), true);
    parser.ParseWindow(span);
    if (parser.chunks.size() != 1 ||
        parser.chunks[0]->size() != Orvex::Stl::kFloatsPerFacet * OrvexBench::kBenchFacets) {
      state.SkipWithError("the window did not give every facet");
      return;
    }
    benchmark::DoNotOptimize(parser.chunks[0]->data());
  }
  OrvexBench::SetThroughput(state, text.size(), OrvexBench::kBenchFacets);
}

} // namespace

BENCHMARK(BM_ParseAsciiWindow)->Unit(benchmark::kMillisecond);
