#include "tests/support/TempFile.h"

#include "tools/diagnosis/StlScan.h"

#include "reader/ConsumedPageRelease.h"
#include "reader/ReadStlFacets.h"
#include "reader/platform/FileMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using OrvexDiagnosis::Rule;

std::vector<float> PluginFacets(Orvex::UTF16String const& path,
                                std::uint64_t windowSize = Orvex::Stl::DefaultWindowSize(),
                                Orvex::Stl::ReadAs readAs = Orvex::Stl::ReadAs::Detected) {
  Orvex::Stl::StlHeaderInfo header;
  Orvex::Stl::FacetChunkList chunks;
  Orvex::Stl::ColorWordChunkList words;
  std::uint64_t count = 0;
  Orvex::Stl::NoReadEvents none;
  Orvex::Stl::ReadStlFacets(path, header, chunks, count, words, true, true, windowSize, none,
                            readAs);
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

// A value a facet does not state comes from the facet before it in the same
// window only: a facet whose "endfacet" is the last byte of its window is
// read again from the next one, with the normal 0. What is found on it is
// what the reader's rules read through the same windows, whether detection
// takes the text or the text is read to say what it would hold.
TEST(DiagnosisRead, AFacetReadAgainAfterAWindowRestartIsJudgedAsReadThere) {
  std::uint64_t const g = Orvex::Stl::Platform::AllocationGranularity();
  std::string const againstWinding = "facet normal 0 0 -1\n outer loop\n  vertex 0 0 0\n"
                                     "  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";
  std::string const withoutNormal =
      "facet\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet";
  struct Case {
    const char* why;
    const char* header;
    Orvex::Stl::ReadAs readAs;
  } const cases[] = {
      {"detected as ASCII", "solid x\n", Orvex::Stl::ReadAs::Detected},
      {"text detection does not take", "x\n", Orvex::Stl::ReadAs::AsciiText},
  };
  for (Case const& c : cases) {
    std::string text = c.header + againstWinding;
    std::string padding(2 * g - text.size() - withoutNormal.size(), ' ');
    for (std::size_t i = 63; i < padding.size(); i += 64)
      padding[i] = '\n';
    padding.back() = '\n';
    OrvexTest::TempFile stl(text + padding + withoutNormal + "\nendsolid x\n");
    Orvex::UTF16String const path(stl.WidePath());
    for (std::uint64_t windowSize : {Orvex::Stl::DefaultWindowSize(), 2 * g}) {
      SCOPED_TRACE(std::string(c.why) + ", window " + std::to_string(windowSize));
      bool const isRestarted = windowSize == 2 * g;
      std::vector<float> const facets = PluginFacets(path, windowSize, c.readAs);
      ASSERT_EQ(facets.size(), 24u);
      EXPECT_EQ(facets[14], isRestarted ? 0.0f : -1.0f); // the second facet's normal z
      OrvexDiagnosis::ScanReport const report =
          OrvexDiagnosis::ScanStl(path, OrvexDiagnosis::ScanDepth::Findings, nullptr, windowSize);
      EXPECT_EQ(report.findings.Count(Rule::NormalNotRead), 1u);
      EXPECT_EQ(report.findings.Count(Rule::NormalAgainstWinding), isRestarted ? 1u : 2u);
    }
  }
}

// A facet that no window holds whole is passed over by the read through
// those windows: the diagnosis drops it where it began, and what follows it
// is read as after any dropped facet.
TEST(DiagnosisRead, AFacetLongerThanAWindowIsPassedOverAndSaidSo) {
  std::uint64_t const g = Orvex::Stl::Platform::AllocationGranularity();
  std::string const facet =
      "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
      " endloop\nendfacet\n";
  std::string const longFacet = "facet normal 0 0 1\n outer loop\n  vertex 0 0 0" +
                                std::string(2 * g, ' ') +
                                "\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";
  OrvexTest::TempFile stl("solid x\n" + facet + longFacet + facet + "endsolid x\n");
  Orvex::UTF16String const path(stl.WidePath());
  for (std::uint64_t windowSize : {Orvex::Stl::DefaultWindowSize(), 2 * g}) {
    SCOPED_TRACE("window " + std::to_string(windowSize));
    bool const isPassedOver = windowSize == 2 * g;
    std::vector<float> facets;
    OrvexDiagnosis::ScanReport const report =
        OrvexDiagnosis::ScanStl(path, OrvexDiagnosis::ScanDepth::Findings, &facets, windowSize);
    std::vector<float> const plugin = PluginFacets(path, windowSize);
    EXPECT_EQ(plugin.size(), isPassedOver ? 24u : 36u);
    EXPECT_TRUE(facets == plugin);
    EXPECT_EQ(report.facetsInFile, 3u);
    ASSERT_EQ(report.findings.Kept().size(), isPassedOver ? 1u : 0u);
    if (isPassedOver) {
      EXPECT_EQ(report.findings.Kept()[0].rule, Rule::LongerThanWindow);
      EXPECT_EQ(report.findings.Kept()[0].where, 9u);
      EXPECT_EQ(report.findings.Kept()[0].droppedFacets, 1u);
    }
  }
}

// The facts the mesh leaves out come from the same read, however the
// windows cut it: each solid line's name once, though a window's last lines
// are read again from the next one, and one attribute word per facet read.
TEST(DiagnosisRead, FileFactsDoNotDependOnWhereWindowsEnd) {
  std::uint64_t const g = Orvex::Stl::Platform::AllocationGranularity();
  std::string const facet = "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n"
                            "  vertex 0 1 0\n endloop\nendfacet\n";
  std::string text;
  std::vector<std::string> names;
  for (int s = 0; s < 400; ++s) {
    names.push_back(s % 7 == 0 ? "" : "part " + std::to_string(s));
    text += "solid " + names.back() + (s % 3 == 0 ? " \r\n" : "\n");
    for (int f = 0; f < s % 5 + 1; ++f)
      text += facet;
    text += "endsolid " + names.back() + "\n";
  }
  OrvexTest::TempFile ascii(text);

  std::string binary(80, 'h');
  std::uint32_t const count = 3 * static_cast<std::uint32_t>(g) / 50;
  binary.append(reinterpret_cast<char const*>(&count), 4);
  std::vector<std::uint16_t> words;
  for (std::uint32_t r = 0; r < count; ++r) {
    binary.append(48, '\0');
    words.push_back(static_cast<std::uint16_t>(r * 7919));
    binary.append(reinterpret_cast<char const*>(&words.back()), 2);
  }
  OrvexTest::TempFile records(binary);

  for (std::uint64_t windowSize : {Orvex::Stl::DefaultWindowSize(), 2 * g}) {
    SCOPED_TRACE("window " + std::to_string(windowSize));
    OrvexDiagnosis::StlFileFacts const fromText =
        OrvexDiagnosis::ReadStlFileFacts(Orvex::UTF16String(ascii.WidePath()), windowSize);
    EXPECT_EQ(fromText.format, OrvexDiagnosis::StlFormat::Ascii);
    EXPECT_EQ(fromText.solidNames, names);
    EXPECT_TRUE(fromText.attributeWords.empty());

    Orvex::UTF16String const path(records.WidePath());
    OrvexDiagnosis::StlFileFacts const fromRecords =
        OrvexDiagnosis::ReadStlFileFacts(path, windowSize);
    EXPECT_EQ(fromRecords.format, OrvexDiagnosis::StlFormat::Binary);
    EXPECT_EQ(fromRecords.header, std::string(80, 'h'));
    EXPECT_EQ(fromRecords.attributeWords, words);
    EXPECT_EQ(PluginFacets(path, windowSize).size(), 12 * words.size());
  }
}

} // namespace
