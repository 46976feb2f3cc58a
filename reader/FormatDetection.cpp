/*
 * Decides whether a file's first window holds ASCII or binary STL and leaves the cursor where
 * parsing of the facets starts. A trial parse on a bounded copy of the cursor settles ASCII; if it
 * yields no facet, the file size decides and the binary header is taken from the untouched cursor.
 * The caller's cursor therefore moves only on success.
 */
#include "reader/FormatDetection.h"

#include "reader/AsciiKeywordMatch.h"
#include "reader/AsciiStlParser.h"
#include "reader/StlFormatFacts.h"

#include <algorithm>

namespace Orvex::Stl {

bool TakeBinaryHeader(ByteCursor& cursor, StlHeaderInfo& header) {
  if (cursor.IsEmpty() || cursor.available < kBinaryHeaderBytes)
    return false;
  const std::uint8_t* bytes = cursor.data;
  // Appends rather than assigns, so text already in headerText would stay in front.
  header.headerText.append(reinterpret_cast<const char*>(bytes), kBinaryHeaderTextBytes);
  const std::uint8_t* count = bytes + kBinaryHeaderTextBytes;
  // The count is little-endian whatever the host: bytes 01 02 00 00 give 1 + 2 * 256 = 513.
  // Widening before the shift keeps a top byte of 128 or more out of the sign bit of int.
  header.declaredFacetCount =
      static_cast<std::uint32_t>(count[0]) | static_cast<std::uint32_t>(count[1]) << 8 |
      static_cast<std::uint32_t>(count[2]) << 16 | static_cast<std::uint32_t>(count[3]) << 24;
  cursor.Advance(kBinaryHeaderBytes);
  return true;
}

bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header) {
  NoReadEvents none;
  return DetectFormat(cursor, fileSize, header, none);
}

// ASCII when the file begins (after blanks) with the token "solid" and a
// whole facet follows inside the probe; otherwise the size decides.
template <class Events>
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header,
                  Events& events) {
  header.format = StlFormatEnum::Unknown;
  if (cursor.IsEmpty())
    return false;

  ByteCursor probe(cursor.data, std::min(cursor.available, kDetectionProbeBytes));
  ByteCursor const wholeProbe = probe;
  probe.SkipBlanks();
  bool const isSolid = TakeKeyword<AsciiKeyword::Solid>(probe) == KeywordStep::Matched;
  events.ProbeTaken(wholeProbe, isSolid);
  if (isSolid) {
    // The first line, the solid's name included, is not kept.
    probe.SkipLine();
    // Measured from the caller's cursor, so the leading blanks count too.
    std::uint64_t firstLineBytes = static_cast<std::uint64_t>(probe.data - cursor.data);
    AsciiStlParser trial(probe, true);
    trial.ParseWindow(WindowSpan{0, static_cast<std::uint32_t>(kDetectionProbeBytes),
                                 static_cast<std::uint32_t>(kDetectionProbeBytes)});
    events.AsciiTrialDone(!trial.chunks.empty());
    if (!trial.chunks.empty()) {
      cursor.Advance(firstLineBytes);
      header.format = StlFormatEnum::Ascii;
      return true;
    }
  }

  // The size is tested first, so a file of another size leaves the header text and count unfilled.
  if (HasBinaryFileSize(fileSize) && TakeBinaryHeader(cursor, header)) {
    header.format = StlFormatEnum::Binary;
    return true;
  }
  return false;
}

// The template's body is visible only here, so each watcher type used elsewhere needs its
// instantiation.
template bool DetectFormat<NoReadEvents>(ByteCursor&, std::uint64_t, StlHeaderInfo&, NoReadEvents&);
template bool DetectFormat<StlReadEvents>(ByteCursor&, std::uint64_t, StlHeaderInfo&,
                                          StlReadEvents&);

} // namespace Orvex::Stl
