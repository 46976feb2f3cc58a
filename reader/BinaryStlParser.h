#pragma once

#include "reader/ByteCursor.h"
#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/ReadEvents.h"
#include "reader/StlFormatFacts.h"
#include "reader/WindowSpan.h"

#include <cstdint>

namespace Orvex::Stl {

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

  // The same parse, reporting every record to events (NoReadEvents or
  // StlReadEvents, see ReadEvents.h). With StlReadEvents no chunk is kept;
  // facetCount counts the records read instead.
  template <class Events>
  void ParseWindow(WindowSpan const& span, std::uint32_t firstFacetIndex, bool schemaFlag,
                   Events& events);

  ByteCursor window;
  FacetChunkList facets;
  ColorWordChunkList colorWords;
  bool wantColor;
  std::uint64_t facetCount = 0;
  // True only when window lies in a read-only file mapping: the records read
  // are then released from memory as the parse moves on.
  bool releaseConsumedPages = false;
};

} // namespace Orvex::Stl
