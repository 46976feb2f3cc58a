// The diagnosis scanner (what `orvex-stl check` and the no-mesh diagnosis
// run) on arbitrary file bytes, held in a heap block of exactly their
// length, so AddressSanitizer reports a read past the end of the file as a
// read past a mapping would be.
//
// Checked: DetectStlFormat gives the report's format; a file detected as
// ASCII reads at least the facet its detection saw, a binary one every whole
// record, an unrecognised one none and says why; the facets read and those
// the findings drop make up the facets in the file; every finding stands on
// a line or record of the file, in order, and says what it is in one
// non-empty line.

#include "fuzz/FuzzCheck.h"

#include "tools/diagnosis/BinaryScan.h"
#include "tools/diagnosis/ScanReport.h"
#include "tools/diagnosis/StlScan.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace OrvexDiagnosis;

// Lines as the scanner numbers them: LF, CR LF and a lone CR each end one.
std::uint64_t LineCount(std::string_view text) {
  std::uint64_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++lines;
  return lines;
}

bool IsOneLine(std::string const& text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> file(new char[size]);
  if (size != 0)
    std::memcpy(file.get(), data, size);
  std::string_view const bytes(file.get(), size);

  ScanReport const report = ScanStl(bytes);
  FUZZ_CHECK(DetectStlFormat(bytes) == report.format);

  std::uint64_t const records =
      size < kBinaryHeaderBytes ? 0 : (size - kBinaryHeaderBytes) / kBinaryRecordBytes;
  switch (report.format) {
  case StlFormat::Ascii:
    FUZZ_CHECK(report.isAsciiText);
    FUZZ_CHECK(report.facetsRead >= 1);
    break;
  case StlFormat::Binary:
    FUZZ_CHECK(!report.isAsciiText);
    FUZZ_CHECK(report.facetsRead == records);
    break;
  case StlFormat::Unknown:
    FUZZ_CHECK(report.facetsRead == 0);
    FUZZ_CHECK(IsOneLine(report.unrecognisedReason));
    break;
  }
  FUZZ_CHECK(report.facetsRead <= report.facetsInFile);
  FUZZ_CHECK(!report.isEmptyStl || report.facetsInFile == 0);

  std::uint64_t const places = report.isAsciiText ? LineCount(bytes) : records;
  std::uint64_t dropped = 0;
  std::uint64_t previous = 0;
  for (Finding const& finding : report.findings) {
    FUZZ_CHECK(finding.where <= places);
    FUZZ_CHECK(finding.where >= previous);
    FUZZ_CHECK(IsOneLine(finding.detail));
    FUZZ_CHECK(finding.droppedFacets == 0 || InfoOf(finding.rule).dropsFacets);
    previous = finding.where;
    dropped += finding.droppedFacets;
  }
  FUZZ_CHECK(report.facetsRead + dropped == report.facetsInFile);

  return 0;
}
