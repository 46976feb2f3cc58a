// orvex-stl-python-phases: loads one STL file as the Python module does
// (LoadMeshArrays, on the calling thread) and prints how long each step took:
// the load, each step of the read-out into arrays, and the release of the
// tree. bench/compare-python runs it to show where orvex_stl.load's time goes.

#include "python/src/MeshArrays.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kUsage[] = "usage: orvex-stl-python-phases FILE\n"
                      "Prints one line: facets, then each step's name and seconds.\n";

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::fputs(kUsage, argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<std::pair<std::string, double>> steps;
  Clock::time_point last = Clock::now();
  auto const onStepEnd = [&](char const* step) {
    Clock::time_point const now = Clock::now();
    steps.emplace_back(step, std::chrono::duration<double>(now - last).count());
    last = now;
  };
  try {
    OrvexPython::MeshArrays const arrays =
        OrvexPython::LoadMeshArrays(argv[1], OrvexHost::LoadSettings(), onStepEnd);
    std::printf("facets %zu", arrays.mesh.PolygonCount());
    for (auto const& [step, seconds] : steps)
      std::printf(" %s %.6f", step.c_str(), seconds);
    std::printf("\n");
    return arrays.HasMesh() ? 0 : 1;
  } catch (std::exception const& error) {
    std::fprintf(stderr, "orvex-stl-python-phases: %s\n", error.what());
    return 1;
  }
}
