#pragma once

#include "reader/ByteCursor.h"
#include "reader/FacetChunk.h"
#include "reader/ReadEvents.h"
#include "reader/WindowSpan.h"

#include <cstdint>

namespace Orvex::Stl {

// Reads the facets of one window of ASCII STL text, in place. A facet is
// seven lines, each opened (after blanks) by its keyword, compared byte for
// byte and case-sensitively, and ended by a blank or line end inside the
// window:
//   facet normal x y z / outer loop / vertex x y z (three times) /
//   endloop / endfacet
// Every other line is skipped; a facet that breaks this shape is dropped
// where it breaks and the search resumes on the next line. Values a facet
// leaves out (a short normal) keep those of the previous facet of the same
// window, or 0. A facet cut by the window's end is not read: resumeOffset
// tells the driver where the next window must start to read it whole.
class AsciiStlParser {
public:
  // window covers the whole mapped window. atLineStart says whether its
  // first byte begins a line; it counts only when the span's skip is 0.
  AsciiStlParser(ByteCursor window, bool startsAtLineStart)
      : cursor(window), atLineStart(startsAtLineStart) {}

  // Parses from span.skip up to span.windowBytes and never past the
  // window's available bytes. Afterwards chunks holds at most one chunk
  // (only when a facet was completed) and resumeOffset the distance from the
  // window's first byte to just past the last completed "endfacet", or 0.
  // lastAttemptOffset is the distance to the first non-blank byte of the
  // line where the parser last began to look for a facet (0 when that is
  // the window's first byte): a window started there, at a line start,
  // reads whatever the window's end cut there.
  void ParseWindow(WindowSpan const& span);

  // The same parse, reporting what it reads, skips and drops to events
  // (NoReadEvents or StlReadEvents, see ReadEvents.h). With StlReadEvents no
  // chunk is kept; facetCount counts the facets completed instead.
  template <class Events> void ParseWindow(WindowSpan const& span, Events& events);

  ByteCursor cursor;
  FacetChunkList chunks;
  std::uint64_t resumeOffset = 0;
  std::uint64_t lastAttemptOffset = 0;
  std::uint64_t facetCount = 0;
  bool atLineStart;
  // True only when the window lies in a read-only file mapping: the text
  // read is then released from memory as the parse moves on.
  bool releaseConsumedPages = false;
};

} // namespace Orvex::Stl
