// The ASCII parser on arbitrary text, over one window and over a run of
// small windows walked as the read driver walks them. Every window is a heap
// block of exactly its length, so AddressSanitizer reports a read past its
// end, as a read past a mapped window would be.
//
// Input layout: byte 0 chooses the first window's skip (low 7 bits, clipped
// to the text) and atLineStart (bit 7); byte 1 the small window size
// (64 + 16 * byte); the rest is the text.
//
// Checked in every window: at most one chunk, never empty, of whole facets;
// no NaN (the number grammar has none); no more facets than "endfacet"
// keywords; resumeOffset is 0 exactly when no facet was completed, and
// otherwise stands just past an "endfacet" that a blank or line end follows
// inside the window; lastAttemptOffset stands inside the window with only
// blanks between it and the line end or window start before it. The
// windowed walk always moves forward.

#include "fuzz/FuzzCheck.h"

#include "reader/AsciiStlParser.h"
#include "reader/ByteCursor.h"
#include "reader/WindowSpan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace Orvex;
using namespace Orvex::Stl;

std::size_t CountEndfacets(const std::uint8_t* bytes, std::size_t size) {
  static const char kKeyword[] = "endfacet";
  std::size_t count = 0;
  for (std::size_t i = 0; i + 8 <= size; ++i)
    if (std::memcmp(bytes + i, kKeyword, 8) == 0)
      ++count;
  return count;
}

bool IsDelimiter(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

struct WindowResult {
  std::uint64_t resumeOffset;
  std::uint64_t lastAttemptOffset;
};

// Parses one exact copy of [bytes, bytes + size) and checks the result.
WindowResult ParseCheckedWindow(const std::uint8_t* bytes, std::size_t size, WindowSpan span,
                                bool atLineStart) {
  std::unique_ptr<std::uint8_t[]> window(new std::uint8_t[size]);
  if (size != 0)
    std::memcpy(window.get(), bytes, size);

  AsciiStlParser parser(ByteCursor(window.get(), size), atLineStart);
  parser.ParseWindow(span);

  FUZZ_CHECK(parser.chunks.size() <= 1);
  std::size_t facetCount = 0;
  if (!parser.chunks.empty()) {
    auto const& floats = *parser.chunks[0];
    FUZZ_CHECK(!floats.empty() && floats.size() % 12 == 0);
    for (float value : floats)
      FUZZ_CHECK(!std::isnan(value));
    facetCount = floats.size() / 12;
  }
  FUZZ_CHECK(facetCount <= CountEndfacets(window.get(), size));
  FUZZ_CHECK((parser.resumeOffset == 0) == (facetCount == 0));
  if (parser.resumeOffset != 0) {
    FUZZ_CHECK(parser.resumeOffset >= 8 && parser.resumeOffset < size);
    FUZZ_CHECK(std::memcmp(window.get() + parser.resumeOffset - 8, "endfacet", 8) == 0);
    FUZZ_CHECK(IsDelimiter(window[parser.resumeOffset]));
  }
  FUZZ_CHECK(parser.lastAttemptOffset <= size);
  for (std::uint64_t i = parser.lastAttemptOffset;
       i > 0 && window[i - 1] != '\n' && window[i - 1] != '\r'; --i)
    FUZZ_CHECK(window[i - 1] == ' ' || window[i - 1] == '\t');
  return WindowResult{parser.resumeOffset, parser.lastAttemptOffset};
}

WindowSpan SpanOf(std::uint64_t skip, std::uint64_t windowBytes) {
  WindowSpan span;
  span.skip = static_cast<std::uint32_t>(skip);
  span.windowBytes = static_cast<std::uint32_t>(windowBytes);
  span.remaining = static_cast<std::uint32_t>(windowBytes > skip ? windowBytes - skip : 0);
  return span;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::uint8_t* text = data + 2;
  const std::size_t textSize = size - 2;
  const std::uint64_t skip = std::min<std::uint64_t>(data[0] & 0x7f, textSize);
  const bool atLineStart = (data[0] & 0x80) != 0;
  const std::uint64_t smallWindow = 64 + 16 * static_cast<std::uint64_t>(data[1]);

  // The whole text as one window, and as the detection trial sees it: a
  // span of 1000 bytes over however many the probe holds.
  ParseCheckedWindow(text, textSize, SpanOf(skip, textSize), atLineStart);
  ParseCheckedWindow(text, std::min<std::size_t>(textSize, 1000), SpanOf(0, 1000), true);

  // Small windows, resumed as the driver resumes them: just past the last
  // completed facet; else, before the end of the text, where the last facet
  // search began; else after the whole window.
  std::uint64_t offset = 0;
  bool lineStart = true;
  bool first = true;
  while (offset < textSize) {
    std::uint64_t available = std::min<std::uint64_t>(smallWindow, textSize - offset);
    std::uint64_t windowSkip = first ? std::min(skip, available) : 0;
    WindowResult result =
        ParseCheckedWindow(text + offset, available, SpanOf(windowSkip, available), lineStart);
    bool isLastWindow = offset + available >= textSize;
    if (result.resumeOffset > 0) {
      offset += result.resumeOffset;
      lineStart = false;
    } else if (result.lastAttemptOffset > 0 && !isLastWindow) {
      offset += result.lastAttemptOffset;
      lineStart = true;
    } else {
      offset += available;
      lineStart = true;
    }
    first = false;
  }
  return 0;
}
