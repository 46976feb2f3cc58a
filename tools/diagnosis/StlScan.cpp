#include "tools/diagnosis/StlScan.h"

#include "tools/diagnosis/AsciiScan.h"
#include "tools/diagnosis/BinaryScan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace OrvexDiagnosis {

namespace {

constexpr std::size_t kProbeBytes = 1000;

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the producer's ASCII read would start (just past the "solid" line),
// or 0 when the probe does not begin, after blanks, with the token "solid".
std::size_t SolidLineEnd(std::string_view probe) {
  std::size_t at = 0;
  while (at < probe.size() && (probe[at] == ' ' || probe[at] == '\t'))
    ++at;
  if (probe.size() - at < 5 || probe.compare(at, 5, "solid") != 0)
    return 0;
  if (at + 5 >= probe.size() || !IsDelimiter(probe[at + 5]))
    return 0; // "solid" must end at a delimiter inside the probe
  return at + 5 + FirstLineLength(probe.substr(at + 5));
}

// Text that a person would call an ASCII STL file: after a byte-order mark
// and white space, "solid" in any case, and no NUL byte in the probe.
struct TextStart {
  bool isText = false;
  std::size_t solidAt = 0; // offset of "solid"
  std::string whyNotRead;  // why the producer's detection does not take it
};

TextStart LookAtTextStart(std::string_view bytes) {
  TextStart start;
  std::string_view const probe = bytes.substr(0, kProbeBytes);
  if (probe.find('\0') != std::string_view::npos)
    return start;
  std::size_t at = 0;
  bool const hasBom = probe.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (hasBom)
    at = 3;
  bool lineEndBefore = false;
  while (at < probe.size() && IsDelimiter(probe[at])) {
    lineEndBefore = lineEndBefore || probe[at] == '\n' || probe[at] == '\r';
    ++at;
  }
  if (probe.size() - at < 5)
    return start;
  std::string word(probe.substr(at, 5));
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (word != "solid")
    return start;
  start.isText = true;
  start.solidAt = at;
  if (hasBom)
    start.whyNotRead = "it begins with a byte-order mark before 'solid'";
  else if (lineEndBefore)
    start.whyNotRead = "a line end comes before 'solid'";
  else if (probe.compare(at, 5, "solid") != 0)
    start.whyNotRead = "it begins with '" + std::string(probe.substr(at, 5)) + "', not 'solid'";
  else
    start.whyNotRead = "no whole facet ends within its first 1000 bytes";
  return start;
}

std::uint64_t DroppedFacets(ScanReport const& report) {
  std::uint64_t dropped = 0;
  for (Finding const& finding : report.findings)
    dropped += finding.droppedFacets;
  return dropped;
}

// The labels of the rules that dropped facets, in rule order: "keyword case, fourth vertex".
std::string RuleLabels(ScanReport const& report) {
  bool seen[static_cast<int>(Rule::Degenerate) + 1] = {};
  for (Finding const& finding : report.findings)
    if (finding.droppedFacets > 0)
      seen[static_cast<int>(finding.rule)] = true;
  std::string labels;
  for (int rule = 0; rule <= static_cast<int>(Rule::Degenerate); ++rule)
    if (seen[rule])
      labels += std::string(labels.empty() ? "" : ", ") + InfoOf(static_cast<Rule>(rule)).label;
  return labels;
}

std::string SizeText(std::uint64_t size) {
  return "its size " + std::to_string(size) + " is not 84 + 50·n";
}

// ASCII text the detection does not take: scanned by the ASCII rules, and
// every facet those rules would read counted as lost with it.
void ScanUnrecognisedText(std::string_view bytes, TextStart const& text, ScanReport& report) {
  report.isAsciiText = true;
  std::size_t const start = text.solidAt + FirstLineLength(bytes.substr(text.solidAt));
  std::uint64_t const wouldRead = ScanAsciiFacets(bytes, start, &report);
  std::uint64_t const otherDrops = DroppedFacets(report);
  report.facetsInFile = wouldRead + otherDrops;
  if (report.facetsInFile == 0) {
    report.isEmptyStl = true;
    report.unrecognisedReason = "an ASCII solid with no facet";
    return;
  }
  report.unrecognisedReason = text.whyNotRead;
  if (otherDrops > 0) // the reason a user can act on: which rules dropped the facets
    report.unrecognisedReason += " (" + std::to_string(otherDrops) + " of its " +
                                 std::to_string(report.facetsInFile) + " facets dropped by " +
                                 RuleLabels(report) + "; orvex-stl check lists them)";
  report.unrecognisedReason += ", and " + SizeText(bytes.size());
  if (wouldRead > 0)
    report.findings.insert(report.findings.begin(),
                           Finding{Rule::NotDetected, 0,
                                   "not read as ASCII: " + text.whyNotRead + "; " +
                                       std::to_string(wouldRead) + " well-formed facets are lost",
                                   wouldRead});
}

void ScanUnrecognisedBinary(std::string_view bytes, bool beginsWithSolid, ScanReport& report) {
  std::uint64_t const size = bytes.size();
  std::string const notAscii = beginsWithSolid ? "no ASCII facet ends within the first 1000 bytes"
                                               : "it does not begin with 'solid'";
  if (size == 0) {
    report.unrecognisedReason = "the file is empty";
    return;
  }
  if (size < kBinaryHeaderBytes) {
    report.unrecognisedReason = std::to_string(size) +
                                " bytes: too short for a binary file (84 bytes at least), and " +
                                notAscii;
    return;
  }
  if (size == kBinaryHeaderBytes) {
    ScanBinaryRecords(bytes, report);
    bool const countSaysNone = report.findings.empty();
    report.isEmptyStl = countSaysNone;
    report.unrecognisedReason =
        countSaysNone ? "a binary header with count 0 and no record"
                      : "84 bytes: a binary header with no record after it, and " + notAscii;
    return;
  }
  std::uint64_t const records = (size - kBinaryHeaderBytes) / kBinaryRecordBytes;
  std::uint64_t const trailing = (size - kBinaryHeaderBytes) % kBinaryRecordBytes;
  report.unrecognisedReason = "size " + std::to_string(size) + " is not 84 + 50·n and " + notAscii;
  report.facetsInFile = records;
  report.findings.push_back({Rule::TrailingBytes, 0,
                             std::to_string(trailing) + " bytes after the last whole record: " +
                                 SizeText(size) + ", so no record is read; a size-tolerant " +
                                 "reader would see " + std::to_string(records) + " records",
                             records});
  ScanBinaryRecords(bytes, report);
}

bool HasBinarySize(std::uint64_t size) {
  return size > kBinaryHeaderBytes && (size - kBinaryHeaderBytes) % kBinaryRecordBytes == 0;
}

} // namespace

StlFormat DetectStlFormat(std::string_view bytes) {
  std::string_view const probe = bytes.substr(0, kProbeBytes);
  std::size_t const solidLineEnd = SolidLineEnd(probe);
  if (solidLineEnd > 0 && ScanAsciiFacets(probe, solidLineEnd, nullptr) > 0)
    return StlFormat::Ascii;
  return HasBinarySize(bytes.size()) ? StlFormat::Binary : StlFormat::Unknown;
}

ScanReport ScanStl(std::string_view bytes) {
  ScanReport report;
  std::string_view const probe = bytes.substr(0, kProbeBytes);
  std::size_t const solidLineEnd = SolidLineEnd(probe);
  if (solidLineEnd > 0 && ScanAsciiFacets(probe, solidLineEnd, nullptr) > 0) {
    report.format = StlFormat::Ascii;
    report.isAsciiText = true;
    report.facetsRead = ScanAsciiFacets(bytes, solidLineEnd, &report);
    report.facetsInFile = report.facetsRead + DroppedFacets(report);
    return report;
  }

  TextStart const text = LookAtTextStart(bytes);
  std::uint64_t const size = bytes.size();
  if (HasBinarySize(size)) {
    report.format = StlFormat::Binary;
    report.facetsInFile = report.facetsRead = (size - kBinaryHeaderBytes) / kBinaryRecordBytes;
    if (text.isText) {
      ScanReport asText;
      std::size_t const start = text.solidAt + FirstLineLength(bytes.substr(text.solidAt));
      std::uint64_t const asciiFacets =
          ScanAsciiFacets(bytes, start, &asText) + DroppedFacets(asText);
      if (asciiFacets > 0)
        report.findings.push_back({Rule::AsciiReadAsBinary, 0,
                                   "the file is ASCII text with " + std::to_string(asciiFacets) +
                                       " facets, but " + text.whyNotRead + "; its size, 84 + 50·" +
                                       std::to_string(report.facetsRead) +
                                       ", makes it read as binary"});
    }
    ScanBinaryRecords(bytes, report);
    return report;
  }

  if (text.isText)
    ScanUnrecognisedText(bytes, text, report);
  else
    ScanUnrecognisedBinary(bytes, solidLineEnd > 0, report);
  return report;
}

} // namespace OrvexDiagnosis
