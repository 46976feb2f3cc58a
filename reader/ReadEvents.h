#pragma once

#include "reader/ByteCursor.h"
#include "reader/StlFormatFacts.h"

#include <cstdint>

namespace Orvex::Stl {

// What a read tells whoever watches it: the read driver, detection and both
// parsers take the watcher as a template parameter. NoReadEvents, the one the
// plug-in reads with, does nothing and keeps the facets; its calls compile
// to nothing. StlReadEvents is the form a tool derives from to record what
// the reader decided and why, at the bytes where it decided it; a read that
// reports to it keeps no facet (each comes through FacetRead or RecordRead).
//
// Cursors stand where the reader stands when it decides; they are only
// valid during the call.
struct NoReadEvents {
  static constexpr bool kKeepsFacets = true;

  // Driver: the file opened, each window mapped and how far it was used.
  void FileOpened(std::uint64_t) {}
  void WindowBegins(std::uint64_t, const std::uint8_t*, bool) {}
  void WindowEnds(std::uint64_t) {}

  // Detection: the probe and whether its first token is "solid", and whether the
  // trial over the probe completed a facet.
  void ProbeTaken(ByteCursor const&, bool) {}
  void AsciiTrialDone(bool) {}

  // ASCII parser.
  void LineStart(ByteCursor const&) {}
  void LineSkipped(ByteCursor const&) {}
  void FacetBegins(ByteCursor const&) {}
  void NormalValues(int, ByteCursor const&) {}
  void NumberRead(ByteCursor const&, ByteCursor const&, float) {}
  void VertexRead(int) {}
  void VertexMissing(int, ByteCursor const&) {}
  void ShortVertex(ByteCursor const&) {}
  void LineSkippedAfterShortVertex(ByteCursor const&) {}
  void FacetDropped(AsciiKeyword, ByteCursor const&) {}
  void OutOfBytes(AsciiKeyword, ByteCursor const&) {}
  void FacetRead(const float*, ByteCursor const&) {}
  void RestOfLine(ByteCursor const&) {}
  void LineEnded() {}

  // Binary parser: one record, its facet index, its twelve floats as read
  // and its 50 bytes.
  void RecordRead(std::uint64_t, const float*, const std::uint8_t*) {}
};

class StlReadEvents {
public:
  static constexpr bool kKeepsFacets = false;

  virtual ~StlReadEvents() = default;

  virtual void FileOpened(std::uint64_t fileSize) = 0;
  // The window at fileOffset, whose first byte is at windowStart; isLast
  // when it reaches the end of the file.
  virtual void WindowBegins(std::uint64_t fileOffset, const std::uint8_t* windowStart,
                            bool isLast) = 0;
  // consumedBytes of the window are final: the next window starts there, and
  // what was reported past it is reported again from the next window.
  virtual void WindowEnds(std::uint64_t consumedBytes) = 0;

  // The probe's bytes, and whether its first token is "solid".
  virtual void ProbeTaken(ByteCursor const& probe, bool isSolid) = 0;
  virtual void AsciiTrialDone(bool completedFacet) = 0;

  // The parser looks for a facet at a line start (after blanks).
  virtual void LineStart(ByteCursor const& at) = 0;
  // ... and the token at `at` is not "facet": the line is passed over.
  virtual void LineSkipped(ByteCursor const& at) = 0;
  // ... or it is: a facet begins at `at`.
  virtual void FacetBegins(ByteCursor const& at) = 0;
  // The facet line gave `count` normal values (0 to 3), or -1 when "normal"
  // is not there; `at` stands where "normal" was looked for.
  virtual void NormalValues(int count, ByteCursor const& at) = 0;
  // A number token read: from `before` (blanks included) up to `after`.
  virtual void NumberRead(ByteCursor const& before, ByteCursor const& after, float value) = 0;
  // Corner 1 to 3 read in full.
  virtual void VertexRead(int corner) = 0;
  // Where corner 1 to 3's line was expected, the token at `at` is not "vertex".
  virtual void VertexMissing(int corner, ByteCursor const& at) = 0;
  // The "vertex" at `at` has fewer than three numbers: the facet is dropped
  // and the line after it, which begins at `lineStart`, passed over too.
  virtual void ShortVertex(ByteCursor const& at) = 0;
  virtual void LineSkippedAfterShortVertex(ByteCursor const& lineStart) = 0;
  // The keyword expected at `at` is not there: the facet is dropped.
  virtual void FacetDropped(AsciiKeyword expected, ByteCursor const& at) = 0;
  // Fewer bytes are left than the keyword expected at `at`: the parse ends.
  virtual void OutOfBytes(AsciiKeyword expected, ByteCursor const& at) = 0;
  // A facet completed, its twelve floats as appended; `after` stands just
  // past its "endfacet".
  virtual void FacetRead(const float* facet, ByteCursor const& after) = 0;
  // The parser passes over the bytes from `from` to the line end.
  virtual void RestOfLine(ByteCursor const& from) = 0;
  // ... and past one line end.
  virtual void LineEnded() = 0;

  virtual void RecordRead(std::uint64_t facetIndex, const float* facet,
                          const std::uint8_t* record) = 0;
};

} // namespace Orvex::Stl
