#include "tests/support/TempFile.h"

#include "tools/diagnosis/StlScan.h"

#include "reader/ConsumedPageRelease.h"
#include "reader/ReadStlFacets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using OrvexDiagnosis::Rule;

std::vector<float> PluginFacets(Orvex::UTF16String const& path) {
  Orvex::Stl::StlHeaderInfo header;
  Orvex::Stl::FacetChunkList chunks;
  Orvex::Stl::ColorWordChunkList words;
  std::uint64_t count = 0;
  Orvex::Stl::ReadStlFacets(path, header, chunks, count, words, true, true,
                            Orvex::Stl::DefaultWindowSize());
  std::vector<float> facets;
  for (Orvex::Stl::FacetChunk const& chunk : chunks)
    facets.insert(facets.end(), chunk->begin(), chunk->end());
  return facets;
}

// A line longer than the step by which the diagnosis's read gives pages
// back is passed a step at a time: its line end, wherever the steps cut it,
// counts once, and the facets after it are the plug-in's.
TEST(DiagnosisRead, ALongLineIsPassedInStepsWithItsLineEndCountedOnce) {
  constexpr std::uint64_t kStep = Orvex::Stl::ConsumedPageRelease::kStepBytes;
  struct Case {
    const char* why;
    std::uint64_t length;
    const char* lineEnd;
  } const cases[] = {
      {"CR LF cut between the steps", kStep - 1, "\r\n"},
      {"a lone CR ending a step", kStep - 1, "\r"},
      {"LF ending a step", kStep - 1, "\n"},
      {"CR LF starting a step", kStep, "\r\n"},
      {"over two steps", 2 * kStep + 5, "\n"},
  };
  std::string const facet =
      "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
      " endloop\nendfacet\n";
  std::string const odd =
      "facet normal 0 0 1\n outer loop\n  vertex blah 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
      " endloop\nendfacet\n";
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    OrvexTest::TempFile stl("solid x\n" + facet + std::string(c.length, 'x') + c.lineEnd + odd +
                            "endsolid x\n");
    Orvex::UTF16String const path(stl.WidePath());
    std::vector<float> facets;
    OrvexDiagnosis::ScanReport const report =
        OrvexDiagnosis::ScanStl(path, OrvexDiagnosis::ScanDepth::Findings, &facets);
    std::vector<float> const plugin = PluginFacets(path);
    ASSERT_EQ(facets.size(), 24u);
    ASSERT_EQ(plugin.size(), 24u);
    EXPECT_EQ(std::memcmp(facets.data(), plugin.data(), 24 * sizeof(float)), 0);
    ASSERT_EQ(report.findings.Kept().size(), 1u);
    EXPECT_EQ(report.findings.Kept()[0].rule, Rule::NotANumber);
    EXPECT_EQ(report.findings.Kept()[0].where, 12u); // solid, 7 lines, the long one, 3 more
  }
}

} // namespace
