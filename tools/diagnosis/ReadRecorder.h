#pragma once

#include "tools/diagnosis/AttributeWords.h"
#include "tools/diagnosis/ScanReport.h"

#include "reader/ReadEvents.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexDiagnosis {

// Turns what the reader's own read reports (ReadEvents.h) into findings, by
// line for ASCII text and by record for binary files: the facets the
// reader's rules drop and why, tokens the number grammar reads only in
// part, normals not read in full, and the geometry of every facet read.
// What the reader does not decide is judged here: whether a dropped facet
// is one a lenient reader would take (it reaches a vertex line), and
// whether binary records are text.
//
// Lines are counted as the parse passes their ends; nothing is indexed.
// What a window reports past the point where the next window starts is
// reported again from there, so it is held aside and dropped at the
// window's end unless the window was the file's last.
class ReadRecorder final : public Orvex::Stl::StlReadEvents {
public:
  // With keepFacets, every facet read is also kept, in file order.
  explicit ReadRecorder(bool keepFacets = false) : keepFacets_(keepFacets) {}

  // Also keeps, from the read that follows, what the plug-in's mesh leaves
  // out: each binary record's attribute word, in facet order, and the name
  // on each ASCII line that begins with the solid keyword (the first line's
  // as far as the detection probe holds it).
  void KeepFileFacts() { keepFileFacts_ = true; }

  // Ends the read: a dropped facet still open is counted.
  void Finish();

  bool IsOpened() const { return isOpened_; }
  std::uint64_t FileSize() const { return fileSize_; }
  // The detection probe's bytes and whether its first token is the solid keyword.
  std::string const& Probe() const { return probe_; }
  bool IsSolidFirst() const { return isSolidFirst_; }
  std::uint64_t FacetsRead() const { return facetsRead_; }
  FindingList& Findings() { return findings_; }
  std::vector<float> const& Facets() const { return facets_; }
  AttributeWords const& Words() const { return words_; }
  // With KeepFileFacts: one word per record read.
  std::vector<std::uint16_t> const& RecordWords() const { return recordWords_; }
  // With KeepFileFacts: the names of the solid lines, in file order; empty
  // for a line with no name. Lines of a file that is not read as ASCII are
  // listed too.
  std::vector<std::string> const& SolidNames() const { return solidNames_; }
  // Binary records whose bytes are all printable text or white space.
  std::uint64_t TextLikeRecords() const { return textLikeRecords_; }

  void FileOpened(std::uint64_t fileSize) override;
  void WindowBegins(std::uint64_t fileOffset, const std::uint8_t* windowStart,
                    bool isLast) override;
  void WindowEnds(std::uint64_t consumedBytes) override;
  void ProbeTaken(Orvex::Stl::ByteCursor const& probe, bool isSolid) override;
  void AsciiTrialDone(bool) override {}

  void LineStart(Orvex::Stl::ByteCursor const& at) override;
  void LineSkipped(Orvex::Stl::ByteCursor const& at) override;
  void FacetBegins(Orvex::Stl::ByteCursor const& at) override;
  void NormalValues(int count, Orvex::Stl::ByteCursor const& at) override;
  void NumberRead(Orvex::Stl::ByteCursor const& before, Orvex::Stl::ByteCursor const& after,
                  float value) override;
  void VertexRead(int corner) override;
  void VertexMissing(int corner, Orvex::Stl::ByteCursor const& at) override;
  void ShortVertex(Orvex::Stl::ByteCursor const& at) override;
  void LineSkippedAfterShortVertex(Orvex::Stl::ByteCursor const& lineStart) override;
  void FacetDropped(Orvex::Stl::AsciiKeyword expected, Orvex::Stl::ByteCursor const& at) override;
  void OutOfBytes(Orvex::Stl::AsciiKeyword expected, Orvex::Stl::ByteCursor const& at) override;
  void FacetRead(const float* facet, Orvex::Stl::ByteCursor const& after) override;
  void RestOfLine(Orvex::Stl::ByteCursor const& from) override;
  void LineEnded() override;

  void RecordRead(std::uint64_t facetIndex, const float* facet,
                  const std::uint8_t* record) override;

private:
  // What the ASCII interpretation carries from line to line; copied at the
  // points where a window may be cut, and put back when it is.
  struct AsciiState {
    std::uint64_t facetLine = 0;
    bool inOpenFacet = false; // begun, and neither read nor dropped yet
    bool inDroppedFacet = false;
    bool hasOrphan = false; // an "outer loop" line met outside a facet
    std::uint64_t orphanLine = 0;
    bool orphanLineTaken = false; // ... whose facet line a dropped facet took
    bool orphanSawVertex = false;
    bool facetLineTaken = false; // a drop just skipped a facet line
    int vertexLines = 0;
    bool haveStray = false; // a token met where a vertex line was expected
    std::uint64_t strayLine = 0;
    std::string stray;
    bool facetSawVertex = false;
    // A dropped facet, counted once it shows whether a vertex line is in it.
    bool hasPending = false;
    Finding pending;
    bool pendingSawVertex = false;
  };

  // Findings go here until the next point where a window may be cut.
  FindingList& Out() { return tail_; }
  AsciiState& State() {
    isStateChanged_ = true;
    return state_;
  }
  void Add(Rule rule, std::uint64_t line, std::string detail);
  void Drop(Rule rule, std::uint64_t line, std::string detail, bool sawVertex);
  void MissingCornersOfReadFacet();
  void EndPending();
  void CommitPoint(std::uint64_t windowOffset);
  void DropExpecting(Orvex::Stl::AsciiKeyword keyword, std::string const& lineText,
                     Orvex::Stl::ByteCursor const& at);
  void WatchRestOfLine(Orvex::Stl::ByteCursor at);
  std::string OfFacet() const;

  bool keepFacets_;
  bool isOpened_ = false;
  std::uint64_t fileSize_ = 0;
  std::string probe_;
  bool isSolidFirst_ = false;

  bool isLastWindow_ = true;
  const std::uint8_t* windowStart_ = nullptr;
  bool windowHasFacet_ = false;
  std::uint64_t lastCommitOffset_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t committedLine_ = 1;
  bool isRestUnwatched_ = true; // the next rest of line was already looked at
  AsciiState state_;
  AsciiState committedState_;
  bool isStateChanged_ = false; // since the last commit point
  FindingList findings_;
  FindingList tail_;

  std::uint64_t facetsRead_ = 0;
  std::vector<float> facets_;
  AttributeWords words_;
  std::uint64_t textLikeRecords_ = 0;

  bool keepFileFacts_ = false;
  std::vector<std::uint16_t> recordWords_;
  std::vector<std::string> solidNames_;
  // Names met since the last commit point, which the next window may report again.
  std::vector<std::string> solidNamesTail_;
};

} // namespace OrvexDiagnosis
