#include "reader/AsciiStlParser.h"

#include "reader/AsciiKeywordMatch.h"
#include "reader/ConsumedPageRelease.h"
#include "reader/NumberParser.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Orvex::Stl {

namespace {

// A chunk with more spare room than this is copied down to its length: a
// window's chunk can reserve hundreds of megabytes it never fills.
constexpr std::size_t kMaxSpareFloats = 100000;

// The fewest bytes a facet the parser reads can take: "facet", "outer loop",
// three "vertex" lines of one-digit numbers, "endloop", "endfacet", each
// with one delimiter. Reserving for a window's bytes over this never grows
// the chunk; a shorter facet would only make it grow.
constexpr std::uint64_t kFewestFacetBytes = 6 + 11 + 3 * 13 + 8 + 9;

// Copies a facet's floats to floats at filled, growing floats if they are
// full; returns the floats filled after it.
inline std::size_t PutFacet(FacetFloats& floats, std::size_t filled,
                            float const (&facet)[kFloatsPerFacet]) {
  if (floats.size() - filled < kFloatsPerFacet)
    floats.resize(std::max(2 * floats.size(), filled + kFloatsPerFacet));
  std::memcpy(floats.data() + filled, facet, sizeof facet);
  return filled + kFloatsPerFacet;
}

// Passes over the rest of the line and its line end. A read that reports
// to a tool does so a release step at a time, so that a line of hundreds of
// megabytes is not held whole; the plug-in's read passes it in one go.
template <class Events>
inline void SkipLine(ByteCursor& c, Events& events, ConsumedPageRelease& release) {
  events.RestOfLine(c);
  if constexpr (Events::kKeepsFacets) {
    if (c.SkipLine())
      events.LineEnded();
  } else {
    constexpr std::uint64_t kStep = ConsumedPageRelease::kStepBytes;
    while (c.available > kStep) {
      ByteCursor part(c.data, kStep);
      if (part.SkipLine()) {
        c.Advance(static_cast<std::uint64_t>(part.data - c.data));
        // A CR that ends the part may have its LF just after it.
        if (c.data[-1] == '\r' && c.available != 0 && c.data[0] == '\n')
          c.Advance(1);
        events.LineEnded();
        return;
      }
      c.Advance(kStep);
      release.Consumed(c.data);
    }
    if (c.SkipLine())
      events.LineEnded();
  }
}

template <class Events> inline bool ReadReported(ByteCursor& c, float& value, Events& events) {
  ByteCursor const before = c;
  if (!ReadNumber(c, value))
    return false;
  events.NumberRead(before, c, value);
  return true;
}

} // namespace

void AsciiStlParser::ParseWindow(WindowSpan const& span) {
  NoReadEvents none;
  ParseWindow(span, none);
}

template <class Events> void AsciiStlParser::ParseWindow(WindowSpan const& span, Events& events) {
  const std::uint8_t* const windowStart = cursor.data;
  resumeOffset = 0;
  lastAttemptOffset = 0;
  if constexpr (!Events::kKeepsFacets)
    facetCount = 0;
  float scratch[kFloatsPerFacet] = {};
  FacetChunk chunk = boost::make_shared<FacetFloats>();
  FacetFloats& floats = *chunk;

  // Sized, not touched: only the pages the facets fill become resident.
  // The facets fill [0, filledFloats); the rest is cut off at the end.
  if (Events::kKeepsFacets && span.windowBytes > span.skip)
    floats.resize(static_cast<std::size_t>((span.windowBytes - span.skip) / kFewestFacetBytes + 1) *
                  kFloatsPerFacet);
  std::size_t filledFloats = 0;
  ByteCursor c = cursor;
  ConsumedPageRelease release(windowStart, releaseConsumedPages);
  const std::uint8_t* lastAttempt = windowStart;
  if (c.Advance(span.skip)) {
    // A window that begins inside a line that was already dealt with skips
    // the rest of it first.
    if (span.skip != 0) {
      std::uint8_t before = c.data[-1];
      if (before != '\n' && before != '\r')
        SkipLine(c, events, release);
      else
        events.LineEnded(); // the skipped header ended its line
    } else if (!atLineStart) {
      SkipLine(c, events, release);
    }

    for (;;) {
      // Seek a facet line.
      if (static_cast<std::uint64_t>(c.data - windowStart) >= span.windowBytes)
        break;
      c.SkipBlanks();
      // At the end of the bytes no line starts here (the last one may be cut).
      if (c.available != 0)
        lastAttempt = c.data;
      events.LineStart(c);
      release.Consumed(c.data);
      ByteCursor const facetAt = c;
      KeywordStep step = TakeKeyword<AsciiKeyword::Facet>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Facet, c);
        break;
      }
      if (step == KeywordStep::Mismatch) {
        events.LineSkipped(c);
        SkipLine(c, events, release);
        continue;
      }
      events.FacetBegins(facetAt);

      // The rest of the facet line: the normal, if any.
      c.SkipBlanks();
      ByteCursor const normalAt = c;
      step = TakeKeyword<AsciiKeyword::Normal>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Normal, c);
        break;
      }
      if (step == KeywordStep::Matched) {
        int k = 0;
        for (; k < 3; ++k)
          if (!ReadReported(c, scratch[k], events))
            break;
        events.NormalValues(k, normalAt);
      } else {
        events.NormalValues(-1, c);
        c.Advance(c.TokenLength());
      }
      SkipLine(c, events, release);

      c.SkipBlanks();
      step = TakeKeyword<AsciiKeyword::Outer>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Outer, c);
        break;
      }
      if (step == KeywordStep::Mismatch) {
        events.FacetDropped(AsciiKeyword::Outer, c);
        SkipLine(c, events, release);
        continue;
      }
      c.SkipBlanks();
      step = TakeKeyword<AsciiKeyword::Loop>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Loop, c);
        break;
      }
      if (step == KeywordStep::Mismatch) {
        events.FacetDropped(AsciiKeyword::Loop, c);
        SkipLine(c, events, release);
        continue;
      }
      SkipLine(c, events, release);

      bool isVertexShort = false;
      bool isOutOfBytes = false;
      for (int j = 1; j <= 3; ++j) {
        c.SkipBlanks();
        ByteCursor const vertexAt = c;
        step = TakeKeyword<AsciiKeyword::Vertex>(c);
        if (step == KeywordStep::OutOfBytes) {
          events.OutOfBytes(AsciiKeyword::Vertex, c);
          isOutOfBytes = true;
          break;
        }
        if (step == KeywordStep::Mismatch) {
          // The next attempt looks at the next token of the same line.
          events.VertexMissing(j, c);
          c.Advance(c.TokenLength());
          continue;
        }
        float* vertex = scratch + 3 * j;
        if (!ReadReported(c, vertex[0], events) || !ReadReported(c, vertex[1], events) ||
            !ReadReported(c, vertex[2], events)) {
          // A short vertex line takes the line after it down too.
          events.ShortVertex(vertexAt);
          SkipLine(c, events, release);
          events.LineSkippedAfterShortVertex(c);
          SkipLine(c, events, release);
          isVertexShort = true;
          break;
        }
        events.VertexRead(j);
        SkipLine(c, events, release);
      }
      if (isOutOfBytes)
        break;
      if (isVertexShort)
        continue;

      c.SkipBlanks();
      step = TakeKeyword<AsciiKeyword::Endloop>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Endloop, c);
        break;
      }
      if (step == KeywordStep::Mismatch) {
        events.FacetDropped(AsciiKeyword::Endloop, c);
        SkipLine(c, events, release);
        continue;
      }
      SkipLine(c, events, release);

      c.SkipBlanks();
      step = TakeKeyword<AsciiKeyword::Endfacet>(c);
      if (step == KeywordStep::OutOfBytes) {
        events.OutOfBytes(AsciiKeyword::Endfacet, c);
        break;
      }
      if (step == KeywordStep::Mismatch) {
        events.FacetDropped(AsciiKeyword::Endfacet, c);
        SkipLine(c, events, release);
        continue;
      }
      resumeOffset = static_cast<std::uint64_t>(c.data - windowStart);
      if constexpr (Events::kKeepsFacets)
        filledFloats = PutFacet(floats, filledFloats, scratch);
      else
        ++facetCount;
      events.FacetRead(scratch, c);
      SkipLine(c, events, release);
    }
  }

  lastAttemptOffset = static_cast<std::uint64_t>(lastAttempt - windowStart);
  floats.resize(filledFloats);
  if (floats.empty())
    return;
  if (floats.capacity() - floats.size() > kMaxSpareFloats) {
    FacetChunk const shrunk = boost::make_shared<FacetFloats>();
    shrunk->resize(floats.size());
    std::memcpy(shrunk->data(), floats.data(), floats.size() * sizeof(float));
    chunk = shrunk; // floats, the old chunk's, is released here
  }
  chunks.push_back(chunk);
}

template void AsciiStlParser::ParseWindow<NoReadEvents>(WindowSpan const&, NoReadEvents&);
template void AsciiStlParser::ParseWindow<StlReadEvents>(WindowSpan const&, StlReadEvents&);

} // namespace Orvex::Stl
