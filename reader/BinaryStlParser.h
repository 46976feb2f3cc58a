#pragma once

#include "reader/ByteCursor.h"
#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/StlHeaderInfo.h"
#include "reader/WindowSpan.h"

#include <cstdint>

namespace Orvex::Stl {

// Bytes of one binary STL facet record: twelve little-endian floats (normal,
// three corners) and a 16-bit attribute word.
constexpr std::uint64_t kBinaryRecordBytes = 50;
// Bytes of the binary header and facet count before the first record.
constexpr std::uint64_t kBinaryHeaderBytes = kBinaryHeaderTextBytes + 4;

// Reads the whole facet records of one window of a binary STL file. The
// records' first 48 bytes become one facet each, bit for bit (NaNs and
// zero normals included); with wantColor, the attribute words that the
// colour schema marks as coloured are kept with their facet's index.
class BinaryStlParser {
public:
  BinaryStlParser(ByteCursor windowBytes, bool keepColorWords)
      : window(windowBytes), wantColor(keepColorWords) {}

  // Reads the floor(span.remaining / 50) whole records that start span.skip
  // bytes into the window, never past its available bytes; the bytes of a
  // record cut by the window's end are left for the next window. Record r
  // has facet index firstFacetIndex + r. schemaFlag (colour schema 0) keeps
  // words whose bit 15 is clear; otherwise words with bit 15 set are kept.
  // Afterwards facets holds one chunk when there was a record, and
  // colorWords one chunk when a word was kept.
  void ParseWindow(WindowSpan const& span, std::uint32_t firstFacetIndex, bool schemaFlag);

  ByteCursor window;
  FacetChunkList facets;
  ColorWordChunkList colorWords;
  bool wantColor;
  // True only when window lies in a read-only file mapping: the records read
  // are then released from memory as the parse moves on.
  bool releaseConsumedPages = false;
};

} // namespace Orvex::Stl
