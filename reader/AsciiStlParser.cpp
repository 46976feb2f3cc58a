#include "reader/AsciiStlParser.h"

#include "reader/ConsumedPageRelease.h"
#include "reader/NumberParser.h"

#include <boost/make_shared.hpp>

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

// True when the cursor stands on the keyword followed by a delimiter inside
// the window; a longer token that starts with the keyword does not match.
// Same answer as TokenLength() == length plus a byte compare, without
// scanning a longer token to its end: the keyword holds no delimiter.
template <std::size_t N> inline bool AtKeyword(ByteCursor const& cursor, const char (&keyword)[N]) {
  constexpr std::uint64_t kLength = N - 1;
  if (cursor.data == nullptr || cursor.available <= kLength)
    return false;
  std::uint8_t const after = cursor.data[kLength];
  return (after == ' ' || after == '\t' || after == '\r' || after == '\n') &&
         std::memcmp(cursor.data, keyword, kLength) == 0;
}

} // namespace

void AsciiStlParser::ParseWindow(WindowSpan const& span) {
  const std::uint8_t* const windowStart = cursor.data;
  resumeOffset = 0;
  lastAttemptOffset = 0;
  float scratch[kFloatsPerFacet] = {};
  FacetChunk chunk = boost::make_shared<std::vector<float>>();
  std::vector<float>& floats = *chunk;

  // Reserved, not touched: only the pages the facets fill become resident.
  if (span.windowBytes > span.skip)
    floats.reserve(
        static_cast<std::size_t>((span.windowBytes - span.skip) / kFewestFacetBytes + 1) *
        kFloatsPerFacet);
  ByteCursor c = cursor;
  ConsumedPageRelease release(windowStart, releaseConsumedPages);
  const std::uint8_t* lastAttempt = windowStart;
  if (c.Advance(span.skip)) {
    // A window that begins inside a line that was already dealt with skips
    // the rest of it first.
    if (span.skip != 0) {
      std::uint8_t before = c.data[-1];
      if (before != '\n' && before != '\r')
        c.SkipLine();
    } else if (!atLineStart) {
      c.SkipLine();
    }

    for (;;) {
      // Seek a facet line.
      if (static_cast<std::uint64_t>(c.data - windowStart) >= span.windowBytes)
        break;
      c.SkipBlanks();
      // At the end of the bytes no line starts here (the last one may be cut).
      if (c.available != 0)
        lastAttempt = c.data;
      if (c.available < 5)
        break;
      if (!AtKeyword(c, "facet")) {
        c.SkipLine();
        continue;
      }
      release.Consumed(c.data);
      c.Advance(5);

      // The rest of the facet line: the normal, if any.
      c.SkipBlanks();
      if (c.available < 6)
        break;
      if (AtKeyword(c, "normal")) {
        c.Advance(6);
        for (int k = 0; k < 3; ++k)
          if (!ReadNumber(c, scratch[k]))
            break;
      } else {
        c.Advance(c.TokenLength());
      }
      c.SkipLine();

      c.SkipBlanks();
      if (c.available < 5)
        break;
      if (!AtKeyword(c, "outer")) {
        c.SkipLine();
        continue;
      }
      c.Advance(5);
      c.SkipBlanks();
      if (c.available < 4)
        break;
      if (!AtKeyword(c, "loop")) {
        c.SkipLine();
        continue;
      }
      c.Advance(4);
      c.SkipLine();

      bool isVertexShort = false;
      bool isOutOfBytes = false;
      for (int j = 1; j <= 3; ++j) {
        c.SkipBlanks();
        if (c.available < 6) {
          isOutOfBytes = true;
          break;
        }
        if (!AtKeyword(c, "vertex")) {
          // The next attempt looks at the next token of the same line.
          c.Advance(c.TokenLength());
          continue;
        }
        c.Advance(6);
        float* vertex = scratch + 3 * j;
        if (!ReadNumber(c, vertex[0]) || !ReadNumber(c, vertex[1]) || !ReadNumber(c, vertex[2])) {
          // A short vertex line takes the line after it down too.
          c.SkipLine();
          c.SkipLine();
          isVertexShort = true;
          break;
        }
        c.SkipLine();
      }
      if (isOutOfBytes)
        break;
      if (isVertexShort)
        continue;

      c.SkipBlanks();
      if (c.available < 7)
        break;
      if (!AtKeyword(c, "endloop")) {
        c.SkipLine();
        continue;
      }
      c.Advance(7);
      c.SkipLine();

      c.SkipBlanks();
      if (c.available < 8)
        break;
      if (!AtKeyword(c, "endfacet")) {
        c.SkipLine();
        continue;
      }
      c.Advance(8);
      resumeOffset = static_cast<std::uint64_t>(c.data - windowStart);
      floats.insert(floats.end(), std::begin(scratch), std::end(scratch));
      c.SkipLine();
    }
  }

  lastAttemptOffset = static_cast<std::uint64_t>(lastAttempt - windowStart);
  if (floats.empty())
    return;
  if (floats.capacity() - floats.size() > kMaxSpareFloats)
    chunk = boost::make_shared<std::vector<float>>(floats.begin(), floats.end());
  chunks.push_back(chunk);
}

} // namespace Orvex::Stl
