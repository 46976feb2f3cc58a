// Reading: the whole read driver on files of the benchmark mesh, from the
// page cache (mapping, detection, parsing, chunk building).

#include "bench/suites/BenchInputs.h"

#include "reader/ReadStlFacets.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <sys/stat.h>

namespace {

// A failed stat gives 0 bytes, which spoils only the byte rate and not the run.
std::uint64_t FileBytes(std::string const& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

void ReadFile(benchmark::State& state, std::string const& path, bool wantColor, bool schemaFlag) {
  Orvex::UTF16String const widePath{Orvex::UTF8String(path.c_str())};
  for (auto _ : state) {
    // The outputs are new in each pass, so no read finds chunks of the one before; freeing them at
    // the end of the pass is timed as well.
    Orvex::Stl::StlHeaderInfo header;
    Orvex::Stl::FacetChunkList facets;
    Orvex::Stl::ColorWordChunkList colorWords;
    std::uint64_t facetCount = 0;
    bool const isRead =
        Orvex::Stl::ReadStlFacets(widePath, header, facets, facetCount, colorWords, wantColor,
                                  schemaFlag, Orvex::Stl::DefaultWindowSize());
    // A read that stopped early would look fast, so the facet count must match before the time
    // counts.
    if (!isRead || facetCount != OrvexBench::kBenchFacets) {
      state.SkipWithError("the file was not read whole");
      return;
    }
    benchmark::DoNotOptimize(facets.data());
  }
  OrvexBench::SetThroughput(state, FileBytes(path), OrvexBench::kBenchFacets);
}

void BM_ReadBinary(benchmark::State& state) {
  ReadFile(state, OrvexBench::BenchBinaryFile(), false, true);
}
// The file, wantColor and schemaFlag all differ from BM_ReadBinary, so the gap between the two
// timings is not the cost of colour alone.
void BM_ReadBinaryColorWords(benchmark::State& state) {
  ReadFile(state, OrvexBench::BenchColorFile(), true, false);
}
// Asks for colour as well, but takes its facets from the text form of the mesh.
void BM_ReadAscii(benchmark::State& state) {
  ReadFile(state, OrvexBench::BenchAsciiFile(), true, true);
}

} // namespace

BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryColorWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscii)->Unit(benchmark::kMillisecond);
