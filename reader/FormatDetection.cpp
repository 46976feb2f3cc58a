#include "reader/FormatDetection.h"

#include "reader/AsciiStlParser.h"
#include "reader/BinaryStlParser.h"

#include <algorithm>
#include <cstring>

namespace Orvex::Stl {

namespace {
// Detection looks at no more than this many bytes at the start of the file.
constexpr std::uint64_t kProbeBytes = 1000;
} // namespace

// ASCII when the file begins (after blanks) with the token "solid" and a
// whole facet follows inside the probe; otherwise the size decides: 84 + 50n
// bytes with n >= 1 is binary, whatever the header says.
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header) {
  header.format = StlFormatEnum::Unknown;
  if (cursor.IsEmpty())
    return false;

  ByteCursor probe(cursor.data, std::min(cursor.available, kProbeBytes));
  probe.SkipBlanks();
  if (probe.available >= 5 && probe.TokenLength() == 5 &&
      std::memcmp(probe.data, "solid", 5) == 0) {
    probe.Advance(5);
    // The first line, the solid's name included, is not kept.
    probe.SkipLine();
    std::uint64_t firstLineBytes = static_cast<std::uint64_t>(probe.data - cursor.data);
    AsciiStlParser trial(probe, true);
    trial.ParseWindow(WindowSpan{0, static_cast<std::uint32_t>(kProbeBytes),
                                 static_cast<std::uint32_t>(kProbeBytes)});
    if (!trial.chunks.empty()) {
      cursor.Advance(firstLineBytes);
      header.format = StlFormatEnum::Ascii;
      return true;
    }
  }

  if (fileSize > kBinaryHeaderBytes && (fileSize - kBinaryHeaderBytes) % kBinaryRecordBytes == 0 &&
      cursor.available >= kBinaryHeaderBytes) {
    const std::uint8_t* bytes = cursor.data;
    header.headerText.append(reinterpret_cast<const char*>(bytes), kBinaryHeaderTextBytes);
    const std::uint8_t* count = bytes + kBinaryHeaderTextBytes;
    header.declaredFacetCount =
        static_cast<std::uint32_t>(count[0]) | static_cast<std::uint32_t>(count[1]) << 8 |
        static_cast<std::uint32_t>(count[2]) << 16 | static_cast<std::uint32_t>(count[3]) << 24;
    cursor.Advance(kBinaryHeaderBytes);
    header.format = StlFormatEnum::Binary;
    return true;
  }
  return false;
}

} // namespace Orvex::Stl
