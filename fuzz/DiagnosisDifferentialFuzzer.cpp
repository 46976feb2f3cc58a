// What `orvex-stl check` and the no-mesh diagnosis report against what the
// plug-in's read gives, on arbitrary file bytes: the rest of the input after
// its first byte is the file, read through the smallest windows (so that
// inputs of up to a megabyte cross many window ends) and, when the first
// byte is odd, through the producer's default windows as well.
//
// Checked: the facets the diagnosis reports as read are the plug-in's,
// value by value, bit for bit, for a file detection recognises, and none for
// a file it does not; the facets in the file are those read plus those the
// findings drop; and what is found does not depend on where windows end
// whenever the facets it is found on are the same through both window sizes:
// the plug-in's, and for text that detection does not take, those the ASCII
// rules read from it (a value a facet does not state is carried within a
// window only, so a facet read again after a window's restart can differ).
// The file facts a Python Mesh gives beside its faces come from the same
// read: one attribute word per facet the plug-in reads, and solid names and
// words that do not depend on where windows end either.

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratchFile.h"

#include "tools/diagnosis/ScanReport.h"
#include "tools/diagnosis/StlScan.h"

#include "reader/ReadStlFacets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace OrvexDiagnosis;

std::vector<float> PluginFacets(Orvex::UTF16String const& path, std::uint64_t windowSize,
                                Orvex::Stl::ReadAs readAs = Orvex::Stl::ReadAs::Detected) {
  Orvex::Stl::StlHeaderInfo header;
  Orvex::Stl::FacetChunkList chunks;
  Orvex::Stl::ColorWordChunkList words;
  std::uint64_t facetCount = 0;
  std::vector<float> facets;
  Orvex::Stl::NoReadEvents none;
  if (!Orvex::Stl::ReadStlFacets(path, header, chunks, facetCount, words, true, true, windowSize,
                                 none, readAs))
    return facets;
  for (Orvex::Stl::FacetChunk const& chunk : chunks)
    facets.insert(facets.end(), chunk->begin(), chunk->end());
  FUZZ_CHECK(facets.size() == 12 * facetCount);
  return facets;
}

bool SameBits(std::vector<float> const& a, std::vector<float> const& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

bool SameFindings(FindingList const& a, FindingList const& b) {
  if (a.Kept().size() != b.Kept().size())
    return false;
  for (std::size_t i = 0; i < a.Kept().size(); ++i) {
    Finding const& x = a.Kept()[i];
    Finding const& y = b.Kept()[i];
    if (x.rule != y.rule || x.where != y.where || x.detail != y.detail ||
        x.droppedFacets != y.droppedFacets)
      return false;
  }
  for (std::size_t rule = 0; rule < kRuleCount; ++rule)
    if (a.Count(static_cast<Rule>(rule)) != b.Count(static_cast<Rule>(rule)))
      return false;
  return true;
}

// One scan through windows of windowSize, checked against the plug-in's
// read, and the file facts of a read through the same windows: one
// attribute word per facet the plug-in reads.
ScanReport CheckedScan(FuzzScratchFile const& file, std::uint64_t windowSize,
                       std::vector<float>& pluginFacets, StlFileFacts& facts) {
  pluginFacets = PluginFacets(file.WidePath(), windowSize);
  std::vector<float> reported;
  ScanReport report = ScanStl(file.WidePath(), ScanDepth::Findings, &reported, windowSize);
  FUZZ_CHECK(report.isOpened);
  if (report.format == StlFormat::Unknown) {
    FUZZ_CHECK(pluginFacets.empty());
    FUZZ_CHECK(report.facetsRead == 0);
  } else {
    FUZZ_CHECK(SameBits(reported, pluginFacets));
    FUZZ_CHECK(report.facetsRead * 12 == pluginFacets.size());
  }
  FUZZ_CHECK(report.facetsInFile == report.facetsRead + report.findings.TotalDropped());
  for (Finding const& finding : report.findings.Kept())
    FUZZ_CHECK(!finding.detail.empty() &&
               finding.detail.find_first_of("\r\n") == std::string::npos);
  facts = ReadStlFileFacts(file.WidePath(), windowSize);
  FUZZ_CHECK(facts.isOpened && facts.format == report.format);
  if (facts.format == StlFormat::Binary) {
    FUZZ_CHECK(facts.header.size() == 80 && facts.solidNames.empty());
    FUZZ_CHECK(facts.attributeWords.size() * 12 == pluginFacets.size());
  } else {
    FUZZ_CHECK(facts.header.empty() && facts.attributeWords.empty());
  }
  return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0; // the reader opens no empty file
  FuzzScratchFile const file(data + 1, size - 1);
  std::vector<float> smallFacets;
  StlFileFacts smallFacts;
  ScanReport const small = CheckedScan(file, 1, smallFacets, smallFacts);
  if ((data[0] & 1) == 0)
    return 0;
  std::vector<float> wholeFacets;
  StlFileFacts wholeFacts;
  ScanReport const whole =
      CheckedScan(file, Orvex::Stl::DefaultWindowSize(), wholeFacets, wholeFacts);
  FUZZ_CHECK(small.format == whole.format);
  bool isFoundOnSameFacets = SameBits(smallFacets, wholeFacets);
  if (isFoundOnSameFacets && small.format == StlFormat::Unknown && small.isAsciiText)
    isFoundOnSameFacets = SameBits(PluginFacets(file.WidePath(), 1, Orvex::Stl::ReadAs::AsciiText),
                                   PluginFacets(file.WidePath(), Orvex::Stl::DefaultWindowSize(),
                                                Orvex::Stl::ReadAs::AsciiText));
  // A facet the smallest windows cannot hold is passed over there, and said so.
  if (isFoundOnSameFacets && small.findings.Count(Rule::LongerThanWindow) == 0) {
    FUZZ_CHECK(small.facetsInFile == whole.facetsInFile);
    FUZZ_CHECK(SameFindings(small.findings, whole.findings));
    FUZZ_CHECK(smallFacts.solidNames == wholeFacts.solidNames);
    FUZZ_CHECK(smallFacts.attributeWords == wholeFacts.attributeWords);
  }
  return 0;
}
