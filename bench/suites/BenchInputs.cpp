/*
 * Supplies the benchmarks with one torus in several forms: the surface, its floats, its ASCII text
 * and three files on disk. Each form is made on the first request and kept until the process ends,
 * so setup is paid once and only for the forms in use. The files come from the writers of the mesh
 * generator and are removed by the objects that hold their names.
 */
#include "bench/suites/BenchInputs.h"

#include "bench/meshgen/StlWriters.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace OrvexBench {

namespace {

// A file in the temporary folder, removed when the process ends normally.
class ScratchFile {
public:
  // Only picks the name; the file appears when WrittenFile opens a sink on it. The process id
  // keeps benchmarks that run at the same time apart, as in /tmp/orvex-bench-4242-bgr.stl.
  explicit ScratchFile(std::string const& suffix) {
    char const* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/orvex-bench-" +
            std::to_string(::getpid()) + "-" + suffix;
  }
  // A copy would remove the same file a second time, possibly while the other object is still in
  // use.
  ScratchFile(ScratchFile const&) = delete;
  ScratchFile& operator=(ScratchFile const&) = delete;
  ~ScratchFile() { std::remove(path_.c_str()); }
  std::string const& Path() const { return path_; }

private:
  std::string path_;
};

// Writes the file only while the slot is empty and later just returns its path. The words argument
// has no effect on an ASCII file.
std::string const& WrittenFile(std::unique_ptr<ScratchFile>& file, std::string const& suffix,
                               bool ascii, AttributeWords words) {
  if (!file) {
    file = std::make_unique<ScratchFile>(suffix);
    FileSink sink(file->Path());
    if (ascii)
      WriteAsciiStl(BenchSurface(), sink);
    else
      WriteBinaryStl(BenchSurface(), words, sink);
    sink.Close();
  }
  return file->Path();
}

// Each getter needs a slot and a suffix of its own: with a shared slot, the second getter would be
// given the first one's file.
std::unique_ptr<ScratchFile> binaryFile, asciiFile, colorFile;

} // namespace

TorusSurface const& BenchSurface() {
  // Seed 1 is also the default of the mesh generator, so its output for 1000000 facets holds this
  // same mesh.
  static TorusSurface const surface(kBenchFacets, 1);
  return surface;
}

std::vector<float> const& BenchFacetFloats() {
  static std::vector<float> const floats = [] {
    TorusSurface const& surface = BenchSurface();
    std::vector<float> all(12 * surface.FacetCount());
    for (std::uint64_t f = 0; f < surface.FacetCount(); ++f)
      surface.Facet(f, &all[12 * f]);
    return all;
  }();
  return floats;
}

std::string const& BenchAsciiText() {
  static std::string const text = [] {
    std::string all;
    StringSink sink(all);
    WriteAsciiStl(BenchSurface(), sink);
    return all;
  }();
  return text;
}

std::string const& BenchBinaryFile() {
  return WrittenFile(binaryFile, "binary.stl", false, AttributeWords::Zero);
}
std::string const& BenchAsciiFile() {
  return WrittenFile(asciiFile, "ascii.stl", true, AttributeWords::Zero);
}
std::string const& BenchColorFile() {
  return WrittenFile(colorFile, "bgr.stl", false, AttributeWords::BgrPerFacet);
}

void SetThroughput(benchmark::State& state, std::uint64_t bytesPerIteration,
                   std::uint64_t facetsPerIteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytesPerIteration) * state.iterations());
  // The counter holds the total over all iterations; kIsRate makes the library divide it by the
  // elapsed time.
  state.counters["facets/s"] = benchmark::Counter(static_cast<double>(facetsPerIteration) *
                                                      static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

} // namespace OrvexBench
