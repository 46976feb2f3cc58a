// Number parsing: the number grammar alone over tokens as exporters write
// them.

#include "bench/suites/BenchInputs.h"

#include "reader/NumberParser.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Tokens lie back to back in bytes with nothing between them, and token i runs from starts[i] to
// starts[i + 1]. "1.5" and "-2" give the bytes "1.5-2" and the starts 0, 3, 5.
struct TokenList {
  std::string bytes;
  std::vector<std::uint32_t> starts; // one past the last token's end at the back
};

// Every number token of the benchmark mesh's ASCII text ("%e").
TokenList const& ScientificTokens() {
  // Built on the first call and kept; ParseTokens gets the finished list, so building it is never
  // timed.
  static TokenList const tokens = [] {
    TokenList list;
    std::string const& text = OrvexBench::BenchAsciiText();
    std::size_t p = 0;
    // A token begins at a minus sign or digit and ends before the next space or newline. If the
    // text ends first, end is npos: append takes what is left, and the next search finds nothing
    // and ends the loop.
    while ((p = text.find_first_of("-0123456789", p)) != std::string::npos) {
      std::size_t const end = text.find_first_of(" \n", p);
      list.starts.push_back(static_cast<std::uint32_t>(list.bytes.size()));
      list.bytes.append(text, p, end - p);
      p = end;
    }
    list.starts.push_back(static_cast<std::uint32_t>(list.bytes.size()));
    return list;
  }();
  return tokens;
}

// Random coordinates written as "%.9g": plain decimals of varied length,
// and exponents where the magnitude calls for them.
TokenList const& ShortestTokens() {
  static TokenList const tokens = [] {
    TokenList list;
    // The fixed seed gives the same tokens in each run, so timings can be compared.
    OrvexBench::SplitMix64 random(7);
    char text[64];
    for (int i = 0; i < 3000000; ++i) {
      // The top 53 bits fill a double's precision exactly; scaled by 2^-53 they give a value from
      // 0 up to, but not including, 1.
      double const unit = static_cast<double>(random.Next() >> 11) * 0x1p-53;
      // The remainder 0 to 6 becomes an exponent of -2 to 4, so values stay within 5000 either
      // side of zero; a unit of 0.75 with exponent 2 gives 25. The cast to int comes before the
      // subtraction, so that a remainder of 0 gives -2 and does not wrap.
      double const value = (unit - 0.5) * std::pow(10.0, static_cast<int>(random.Next() % 7) - 2);
      // Nine significant digits are enough to tell any two floats apart. The returned length
      // leaves out the terminating null, so none gets into bytes.
      int const length = std::snprintf(text, sizeof text, "%.9g", static_cast<float>(value));
      list.starts.push_back(static_cast<std::uint32_t>(list.bytes.size()));
      list.bytes.append(text, static_cast<std::size_t>(length));
    }
    list.starts.push_back(static_cast<std::uint32_t>(list.bytes.size()));
    return list;
  }();
  return tokens;
}

void ParseTokens(benchmark::State& state, TokenList const& tokens) {
  auto const* bytes = reinterpret_cast<const std::uint8_t*>(tokens.bytes.data());
  std::size_t const count = tokens.starts.size() - 1;
  for (auto _ : state) {
    // A NaN from one token carries through the additions, so one check after the inner loop covers
    // them all.
    float sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t const start = tokens.starts[i];
      sum += Orvex::Stl::ParseNumber(bytes + start, tokens.starts[i + 1] - start);
    }
    if (std::isnan(sum)) {
      state.SkipWithError("a token parsed to NaN");
      return;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(tokens.bytes.size()) * state.iterations());
  // kIsRate divides by the elapsed time, so the value given is the total over all iterations.
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_ParseNumberScientific(benchmark::State& state) { ParseTokens(state, ScientificTokens()); }
void BM_ParseNumberShortest(benchmark::State& state) { ParseTokens(state, ShortestTokens()); }

} // namespace

BENCHMARK(BM_ParseNumberScientific)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNumberShortest)->Unit(benchmark::kMillisecond);
