#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace OrvexTest {

// One row of the corpus manifest: a real STL file (path relative to the
// corpus folder), its kind and the facets the manifest counts in it.
struct CorpusFile {
  std::string path;
  std::string format;
  std::uint64_t facets = 0;
};

// Names the file in test output.
inline void PrintTo(CorpusFile const& file, std::ostream* out) { *out << file.path; }

// The rows of MANIFEST.tsv in the corpus folder; empty when there is none.
std::vector<CorpusFile> ReadCorpusManifest(std::string const& corpusDir);

// The facets the reader reads from the file: the manifest's count, except
// where the reader's rules give another one (each such file is listed with
// its reason in the definition).
std::uint64_t ExpectedFacetCount(CorpusFile const& file);

} // namespace OrvexTest
