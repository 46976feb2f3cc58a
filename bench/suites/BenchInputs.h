#pragma once

#include "bench/meshgen/TorusSurface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexBench {

// Facet count of the meshes the phase benchmarks work on: large enough that
// the working set leaves the caches, small enough to set up in a second.
constexpr std::uint64_t kBenchFacets = 1000000;

// The benchmark torus of kBenchFacets facets, built once.
TorusSurface const& BenchSurface();

// Its facets as one buffer of twelve floats per facet, in file order.
std::vector<float> const& BenchFacetFloats();

// The same mesh as ASCII STL text.
std::string const& BenchAsciiText();

// Paths of the same mesh written once to the temporary folder (binary with
// zero attribute words, ASCII, binary with a bgr colour per facet); removed
// at exit.
std::string const& BenchBinaryFile();
std::string const& BenchAsciiFile();
std::string const& BenchColorFile();

// Reports bytes and facets per second over all iterations.
void SetThroughput(benchmark::State& state, std::uint64_t bytesPerIteration,
                   std::uint64_t facetsPerIteration);

} // namespace OrvexBench
