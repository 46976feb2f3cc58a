#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvex::Stl {

// The facts of the STL formats that the reader's parsers and detection, and
// every tool that explains their results, share: sizes, the probe length and
// the keywords. Nothing else spells these numbers or words.

// Binary files: 80 bytes of header text, a 32-bit facet count, then records.
constexpr std::size_t kBinaryHeaderTextBytes = 80;
constexpr std::uint64_t kBinaryCountBytes = 4;
constexpr std::uint64_t kBinaryHeaderBytes = kBinaryHeaderTextBytes + kBinaryCountBytes;
// One record: twelve little-endian floats (normal, three corners) and a
// 16-bit attribute word.
constexpr std::uint64_t kBinaryFacetBytes = 48;
constexpr std::uint64_t kBinaryRecordBytes = kBinaryFacetBytes + 2;

// Detection looks at no more than this many bytes at the start of a file.
constexpr std::uint64_t kDetectionProbeBytes = 1000;

// A file of this size holds the binary header and n >= 1 whole records.
constexpr bool HasBinaryFileSize(std::uint64_t fileSize) {
  return fileSize > kBinaryHeaderBytes && (fileSize - kBinaryHeaderBytes) % kBinaryRecordBytes == 0;
}

// ASCII STL: a token ends at a blank (space, tab) or a line end (CR, LF).
constexpr bool IsTokenDelimiter(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The keywords of ASCII STL, matched byte for byte and case-sensitively.
// "endsolid" closes a solid; the parser passes over its line like any other
// that does not begin a facet.
enum class AsciiKeyword : std::uint8_t {
  Solid,
  Facet,
  Normal,
  Outer,
  Loop,
  Vertex,
  Endloop,
  Endfacet,
  Endsolid
};

struct AsciiKeywordText {
  const char* text;
  std::uint64_t length;
};

constexpr AsciiKeywordText kAsciiKeywords[] = {
    {"solid", 5},  {"facet", 5},   {"normal", 6},   {"outer", 5},    {"loop", 4},
    {"vertex", 6}, {"endloop", 7}, {"endfacet", 8}, {"endsolid", 8},
};

constexpr AsciiKeywordText TextOf(AsciiKeyword keyword) {
  return kAsciiKeywords[static_cast<std::size_t>(keyword)];
}

} // namespace Orvex::Stl
