/*
 * Explains how the reader takes an STL file by running the reader itself with a ReadRecorder
 * attached and turning what was recorded into a ScanReport. A file read as ASCII or binary is
 * reported from that first pass. One that is not recognised is read again by the ASCII rules if
 * its probe has no NUL byte, and failing that is measured against the binary size rule. Each
 * further read forces an interpretation and uses a fresh recorder, so the first recorder still
 * describes what detection saw.
 */
#include "tools/diagnosis/StlScan.h"

#include "tools/diagnosis/AttributeWords.h"
#include "tools/diagnosis/ReadRecorder.h"

#include "reader/FormatDetection.h"
#include "reader/MappedFile.h"
#include "reader/ReadStlFacets.h"
#include "reader/StlFormatFacts.h"

#include <string>

namespace OrvexDiagnosis {

using Orvex::Stl::ByteCursor;
using Orvex::Stl::kBinaryHeaderBytes;
using Orvex::Stl::kBinaryRecordBytes;
using Orvex::Stl::StlFormatEnum;
using Orvex::Stl::StlHeaderInfo;

namespace {

std::string Solid() {
  return "'" + std::string(Orvex::Stl::TextOf(Orvex::Stl::AsciiKeyword::Solid).text) + "'";
}

// The binary size rule as messages print it, from the sizes the reader uses.
std::string BinarySizeRule(std::string const& count) {
  return std::to_string(kBinaryHeaderBytes) + " + " + std::to_string(kBinaryRecordBytes) + "·" +
         count;
}

// With the STL sizes of 84 and 50 bytes, a 1000-byte file gives "its size 1000 is not 84 + 50·n".
std::string SizeText(std::uint64_t size) {
  return "its size " + std::to_string(size) + " is not " + BinarySizeRule("n");
}

std::string ProbeText() {
  return "within its first " + std::to_string(Orvex::Stl::kDetectionProbeBytes) + " bytes";
}

// Why detection does not take text that a person would call ASCII STL:
// what stands where the solid keyword should, or, after it, that no whole facet ends
// inside the probe.
std::string WhyNotAscii(ReadRecorder const& recorder) {
  // Detection accepted the keyword here, so the missing facet is the one cause left.
  if (recorder.IsSolidFirst())
    return "no whole facet ends " + ProbeText();
  std::string const& probe = recorder.Probe();
  std::string_view const solid = Orvex::Stl::TextOf(Orvex::Stl::AsciiKeyword::Solid).text;
  std::size_t at = 0;
  // The comparison clamps to the probe's length, so a probe shorter than three bytes just does not
  // match.
  bool const hasBom = probe.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (hasBom)
    at = 3;
  bool lineEndBefore = false;
  // Line ends are remembered apart from other white space because they get a message of their own
  // below.
  while (at < probe.size() && Orvex::Stl::IsTokenDelimiter(static_cast<std::uint8_t>(probe[at]))) {
    lineEndBefore = lineEndBefore || probe[at] == '\n' || probe[at] == '\r';
    ++at;
  }
  // If the probe is empty or all white space, at equals its size; substr then gives an empty word,
  // which ends in the "does not begin with" answer.
  std::string word = probe.substr(at, solid.size());
  for (char& c : word)
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  // This wording is also a signal: BeginsLikeSolid looks for its opening words, so the two must
  // change together. The checks after it run in a fixed order and the first match is the one
  // named: a byte-order mark followed by a line end and "SOLID" is reported as the byte-order mark
  // alone.
  if (word != solid)
    return "it does not begin with " + Solid();
  if (hasBom)
    return "it begins with a byte-order mark before " + Solid();
  if (lineEndBefore)
    return "a line end comes before " + Solid();
  // The word matched once lowered but not as written, so only its case differs; the file's own
  // spelling is quoted, as in 'SOLID'.
  if (probe.compare(at, solid.size(), solid) != 0)
    return "it begins with '" + probe.substr(at, solid.size()) + "', not " + Solid();
  return "no whole facet ends " + ProbeText();
}

// Text that a person would call an ASCII STL file: after a byte-order mark
// and white space, the solid keyword in any case.
bool BeginsLikeSolid(ReadRecorder const& recorder) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test on the message.
  return recorder.IsSolidFirst() ||
         WhyNotAscii(recorder).rfind("it does not begin with", 0) == std::string::npos;
}

// A NUL byte rules out plain text, which spares such a file the second read by the ASCII rules.
bool HasNulByte(std::string const& probe) { return probe.find('\0') != std::string::npos; }

// The labels of the rules that dropped facets, in rule order: "keyword case, fourth vertex".
std::string RuleLabels(FindingList const& findings) {
  // Rules that only warn add no dropped facets and so never show up here, however many findings
  // they have.
  std::string labels;
  for (std::size_t rule = 0; rule < kRuleCount; ++rule)
    if (findings.Dropped(static_cast<Rule>(rule)) > 0)
      labels += std::string(labels.empty() ? "" : ", ") + InfoOf(static_cast<Rule>(rule)).label;
  return labels;
}

// The reader's reporting form is instantiated for the interface.
Orvex::Stl::StlReadEvents& AsEvents(ReadRecorder& recorder) { return recorder; }

// One read of the file by the reader, recorded.
struct RecordedRead {
  bool isRead = false;
  StlHeaderInfo header;
  std::uint64_t facetCount = 0;
};

// The facet and colour chunks are thrown away on return; callers work from the recorder, the
// header and the facet count.
RecordedRead Read(Orvex::UTF16String const& path, std::uint64_t windowSize, ReadRecorder& recorder,
                  Orvex::Stl::ReadAs readAs) {
  RecordedRead read;
  Orvex::Stl::FacetChunkList chunks;
  Orvex::Stl::ColorWordChunkList words;
  read.isRead = Orvex::Stl::ReadStlFacets(path, read.header, chunks, read.facetCount, words, false,
                                          true, windowSize, AsEvents(recorder), readAs);
  // A dropped facet still open at the end of the file is counted only here, so the findings must
  // not be used before this call, even when the read failed.
  recorder.Finish();
  return read;
}

// Detection alone, on the first window as the producer maps it.
RecordedRead Detect(Orvex::UTF16String const& path, std::uint64_t windowSize,
                    ReadRecorder& recorder) {
  RecordedRead read;
  Orvex::Stl::MappedFile file;
  // Returning before FileOpened leaves the recorder unopened, which is how ScanStl learns that
  // there is nothing to report.
  if (!file.Open(path))
    return read;
  // The full read is not run here, so this event is sent by hand; later messages take the file
  // size from it.
  recorder.FileOpened(file.FileSize());
  file.SetWindowSize(windowSize);
  Orvex::Stl::MappedView view;
  if (!file.MapWindow(0, view))
    return read;
  ByteCursor cursor(view.data, view.available);
  read.isRead = Orvex::Stl::DetectFormat(cursor, file.FileSize(), read.header, AsEvents(recorder));
  return read;
}

// ASCII text the detection does not take: read by the ASCII rules from its
// first byte, every facet those rules would read counted as lost with it.
bool ExplainText(Orvex::UTF16String const& path, std::uint64_t windowSize,
                 ReadRecorder const& detected, ScanReport& report) {
  ReadRecorder asText;
  Read(path, windowSize, asText, Orvex::Stl::ReadAs::AsciiText);
  // Both totals are taken now because the findings are moved into the report further down.
  std::uint64_t const wouldRead = asText.FacetsRead();
  std::uint64_t const otherDrops = asText.Findings().TotalDropped();
  // Returning false leaves the report untouched, so the caller can go on to the binary
  // explanation. Text that does not begin like a solid is still accepted if the ASCII rules find
  // any facet in it, read or dropped.
  if (!BeginsLikeSolid(detected) && wouldRead + otherDrops == 0)
    return false;
  report.isAsciiText = true;
  report.facetsInFile = wouldRead + otherDrops;
  report.findings = std::move(asText.Findings());
  // Only text that begins like a solid gets here with no facet, so it counts as an empty STL file
  // rather than a damaged one.
  if (report.facetsInFile == 0) {
    report.isEmptyStl = true;
    report.unrecognisedReason = "an ASCII solid with no facet";
    return true;
  }
  std::string const why = WhyNotAscii(detected);
  report.unrecognisedReason = why;
  // With 8 facets readable and 4 dropped for keyword case, this adds "4 of its 12 facets dropped
  // by keyword case".
  if (otherDrops > 0) // the reason a user can act on: which rules dropped the facets
    report.unrecognisedReason += " (" + std::to_string(otherDrops) + " of its " +
                                 std::to_string(report.facetsInFile) + " facets dropped by " +
                                 RuleLabels(report.findings) + "; orvex-stl check lists them)";
  report.unrecognisedReason += ", and " + SizeText(detected.FileSize());
  // Only the well-formed facets are charged to this finding, since the others are already charged
  // to the rules that dropped them: 8 here and 4 there add up to the 12 in facetsInFile. It is put
  // first because the caller returns without sorting.
  if (wouldRead > 0)
    report.findings.PutFirst({Rule::NotDetected, 0,
                              "not read as ASCII: " + why + "; " + std::to_string(wouldRead) +
                                  " well-formed facets are lost",
                              wouldRead});
  return true;
}

void AddCountAndWords(std::uint32_t declared, std::uint64_t records, AttributeWords const& words,
                      FindingList& findings) {
  // The declared count comes from the header and the other from the file or its size, so a wrong
  // header shows up without affecting how many records are reported.
  if (declared != records)
    findings.Add({Rule::CountMismatch, 0,
                  "the header's count says " + std::to_string(declared) + ", the file holds " +
                      std::to_string(records) + " whole records"});
  if (words.allEqual && LooksLikePadding(words.word))
    findings.Add({Rule::PaddingWords, 0,
                  "every attribute word is " + DescribeWord(words.word) +
                      ": padding rather than colour; --no-color reads the file without colour"});
}

// Splits on size: shorter than a header, exactly a header, or a header with bytes after it. The
// tests must stay in this order, because the subtraction further down is unsigned and would wrap
// for a shorter file.
void ExplainNotBinary(Orvex::UTF16String const& path, std::uint64_t windowSize, ScanDepth depth,
                      ReadRecorder const& detected, ScanReport& report) {
  std::uint64_t const size = detected.FileSize();
  std::string const notAscii = detected.IsSolidFirst()
                                   ? "no ASCII facet ends within the first " +
                                         std::to_string(Orvex::Stl::kDetectionProbeBytes) + " bytes"
                                   : "it does not begin with " + Solid();
  if (size < kBinaryHeaderBytes) {
    report.unrecognisedReason = std::to_string(size) + " bytes: too short for a binary file (" +
                                std::to_string(kBinaryHeaderBytes) + " bytes at least), and " +
                                notAscii;
    return;
  }
  // The header is parsed from the probe kept by detection, so the file is not opened again; this
  // needs the probe to reach the end of the header.
  if (size == kBinaryHeaderBytes) {
    StlHeaderInfo header;
    std::string const& probe = detected.Probe();
    ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(probe.data()), probe.size());
    Orvex::Stl::TakeBinaryHeader(cursor, header);
    bool const countSaysNone = header.declaredFacetCount == 0;
    report.isEmptyStl = countSaysNone;
    // A declared count of 5 gives a mismatch against 0 records, and the file is then not called
    // empty.
    AddCountAndWords(header.declaredFacetCount, 0, AttributeWords{}, report.findings);
    report.unrecognisedReason =
        countSaysNone ? "a binary header with count 0 and no record"
                      : std::to_string(size) +
                            " bytes: a binary header with no record after it, and " + notAscii;
    return;
  }
  // For 1000 bytes, 916 follow the header: 18 whole records and 16 bytes left over.
  std::uint64_t const records = (size - kBinaryHeaderBytes) / kBinaryRecordBytes;
  std::uint64_t const trailing = (size - kBinaryHeaderBytes) % kBinaryRecordBytes;
  report.unrecognisedReason =
      "size " + std::to_string(size) + " is not " + BinarySizeRule("n") + " and " + notAscii;
  report.facetsInFile = records;
  // All whole records are charged as dropped, as the size alone keeps the reader from taking any
  // of them.
  report.findings.Add({Rule::TrailingBytes, 0,
                       std::to_string(trailing) + " bytes after the last whole record: " +
                           SizeText(size) + ", so no record is read; a size-tolerant " +
                           "reader would see " + std::to_string(records) + " records",
                       records});
  // The reason is complete from the size alone, so this depth avoids reading the records.
  if (depth == ScanDepth::Reason)
    return;
  ReadRecorder asRecords;
  // Forcing the binary interpretation gets past the size check that detection failed on, so the
  // records can be examined as well.
  RecordedRead const read = Read(path, windowSize, asRecords, Orvex::Stl::ReadAs::BinaryRecords);
  AddCountAndWords(read.header.declaredFacetCount, records, asRecords.Words(), report.findings);
  report.findings.Merge(asRecords.Findings());
}

} // namespace

// The facets pointer may be null, and the recorder keeps coordinates only when it is not. A window
// size of 0 selects the reader's default.
ScanReport ScanStl(Orvex::UTF16String const& path, ScanDepth depth, std::vector<float>* facets,
                   std::uint64_t windowSize) {
  if (windowSize == 0)
    windowSize = Orvex::Stl::DefaultWindowSize();
  ScanReport report;
  ReadRecorder recorder(facets != nullptr);
  // Depth Reason stops at detection, which is enough to name the format. An unrecognised file
  // still goes through the explanations at the end, and the one for text does a full read at
  // either depth.
  RecordedRead const read = depth == ScanDepth::Reason
                                ? Detect(path, windowSize, recorder)
                                : Read(path, windowSize, recorder, Orvex::Stl::ReadAs::Detected);
  if (!recorder.IsOpened())
    return report;
  report.isOpened = true;
  if (facets != nullptr)
    *facets = recorder.Facets();

  if (read.isRead && read.header.format == StlFormatEnum::Ascii) {
    report.format = StlFormat::Ascii;
    report.isAsciiText = true;
    if (depth == ScanDepth::Reason)
      return report;
    report.facetsRead = read.facetCount;
    report.findings = std::move(recorder.Findings());
    // The drops are summed from the report, as the recorder's list has just been moved out. With
    // 10 facets read and 2 dropped, the file holds 12.
    report.facetsInFile = report.facetsRead + report.findings.TotalDropped();
    return report;
  }

  if (read.isRead && read.header.format == StlFormatEnum::Binary) {
    report.format = StlFormat::Binary;
    if (depth == ScanDepth::Reason)
      return report;
    std::uint64_t const records = read.facetCount;
    // No record is dropped in a binary read, so both counts are the same.
    report.facetsInFile = report.facetsRead = records;
    // A second read is made only if some record is wholly printable, so ordinary binary files are
    // read once.
    if (recorder.TextLikeRecords() > 0) {
      // Records that are text, in a file that also reads as ASCII facets.
      ReadRecorder asText;
      Read(path, windowSize, asText, Orvex::Stl::ReadAs::AsciiText);
      std::uint64_t const asciiFacets = asText.FacetsRead() + asText.Findings().TotalDropped();
      // A genuine binary file can hold a printable record by chance; with no ASCII facet found,
      // nothing is reported. The explanation uses the first recorder because its probe is the one
      // detection judged.
      if (asciiFacets > 0)
        report.findings.Add({Rule::AsciiReadAsBinary, 0,
                             "the file is ASCII text with " + std::to_string(asciiFacets) +
                                 " facets, but " + WhyNotAscii(recorder) + "; its size, " +
                                 BinarySizeRule(std::to_string(records)) +
                                 ", makes it read as binary"});
    }
    AddCountAndWords(read.header.declaredFacetCount, records, recorder.Words(), report.findings);
    // The file-level findings added above have where 0, so the sort keeps them ahead of the
    // findings by record.
    report.findings.Merge(recorder.Findings());
    report.findings.SortByWhere();
    return report;
  }

  // Text is tried first so that a damaged ASCII file is explained by its lines and not by a binary
  // size it was never meant to have.
  if (!HasNulByte(recorder.Probe()) && ExplainText(path, windowSize, recorder, report))
    return report;
  ExplainNotBinary(path, windowSize, depth, recorder, report);
  report.findings.SortByWhere();
  return report;
}

// The bytes must be the whole file: their length is passed as the file size, and a leading part
// would be judged by the wrong size.
StlFormat DetectStlFormat(std::string_view bytes) {
  ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  StlHeaderInfo header;
  if (!Orvex::Stl::DetectFormat(cursor, bytes.size(), header))
    return StlFormat::Unknown;
  return header.format == StlFormatEnum::Ascii ? StlFormat::Ascii : StlFormat::Binary;
}

StlFileFacts ReadStlFileFacts(Orvex::UTF16String const& path, std::uint64_t windowSize) {
  if (windowSize == 0)
    windowSize = Orvex::Stl::DefaultWindowSize();
  StlFileFacts facts;
  ReadRecorder recorder;
  // Must come before the read, since the names and words are gathered while it runs.
  recorder.KeepFileFacts();
  RecordedRead const read = Read(path, windowSize, recorder, Orvex::Stl::ReadAs::Detected);
  // Set before the early return, so a caller can tell a file that was not recognised from one that
  // could not be opened.
  facts.isOpened = recorder.IsOpened();
  if (!read.isRead)
    return facts;
  if (read.header.format == StlFormatEnum::Ascii) {
    facts.format = StlFormat::Ascii;
    // The recorder lists solid lines even for files not read as ASCII, so the names are passed on
    // only in this branch.
    facts.solidNames = recorder.SolidNames();
  } else if (read.header.format == StlFormatEnum::Binary) {
    facts.format = StlFormat::Binary;
    facts.header = read.header.headerText;
    facts.attributeWords = recorder.RecordWords();
  }
  return facts;
}

} // namespace OrvexDiagnosis
