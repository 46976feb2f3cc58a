/*
 * Turns the fixed-size records of one binary STL window into facet floats and, on request, kept
 * colour words. The short ParseWindow forwards to the template, which limits the record count to
 * the bytes at hand and then walks the records once, copying, filtering and reporting each.
 * Depending on Events, the floats land in a chunk appended to facets or pass through a one-facet
 * buffer and are only counted. wantColor and releaseConsumedPages are read during the parse, so
 * they must be set before it.
 */
#include "reader/BinaryStlParser.h"

#include "memory/PrefaultPages.h"
#include "reader/ConsumedPageRelease.h"

#include <orvex/SafeString.h>

#include <boost/make_shared.hpp>

namespace Orvex::Stl {

// The floats are taken over byte for byte, which reads them right only on a
// little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary facets assume little endian");

namespace {
constexpr std::uint64_t kFacetBytes = kBinaryFacetBytes;
static_assert(kFacetBytes == kFloatsPerFacet * sizeof(float),
              "a facet is the first bytes of a record");
} // namespace

void BinaryStlParser::ParseWindow(WindowSpan const& span, std::uint32_t firstFacetIndex,
                                  bool schemaFlag) {
  NoReadEvents none;
  ParseWindow(span, firstFacetIndex, schemaFlag, none);
}

template <class Events>
void BinaryStlParser::ParseWindow(WindowSpan const& span, std::uint32_t firstFacetIndex,
                                  bool schemaFlag, Events& events) {
  if (window.IsEmpty() || span.skip > window.available)
    return;
  std::uint64_t recordBytes = span.remaining;
  // skip is known not to exceed available here, so the subtraction cannot wrap. With 130 bytes
  // available, skip 20 and remaining 500, 110 bytes are left: two records are read and 10 bytes
  // stay behind.
  if (recordBytes > window.available - span.skip)
    recordBytes = window.available - span.skip;
  std::uint64_t recordCount = recordBytes / kBinaryRecordBytes;
  if (recordCount == 0)
    return;

  const std::uint8_t* record = window.data + span.skip;
  FacetChunk chunk;
  // Reporting, one facet at a time is all the parse holds.
  float reported[kFloatsPerFacet];
  float* facet = reported;
  if constexpr (Events::kKeepsFacets) {
    chunk = boost::make_shared<FacetFloats>();
    // The resize below stays within this capacity, so the storage does not move and the copy
    // writes to the very pages passed to PrefaultPages.
    chunk->reserve(recordCount * kFloatsPerFacet);
    Platform::PrefaultPages(chunk->data(), chunk->capacity() * sizeof(float));
    chunk->resize(recordCount * kFloatsPerFacet); // left unwritten: the copy fills it
    facet = chunk->data();
  }
  ColorWordChunk words;
  // A kept word has bit 15 different from the schema flag.
  const std::uint16_t keptBit15 = schemaFlag ? 0 : 0x8000;

  ConsumedPageRelease release(record, releaseConsumedPages);

  for (std::uint64_t r = 0; r < recordCount; ++r) {
    release.Consumed(record);
    SafeString::memcpy_sf(facet, kFacetBytes, record, kFacetBytes);
    if (wantColor) {
      std::uint8_t wordBytes[2];
      SafeString::memcpy_sf(wordBytes, sizeof wordBytes, record + kFacetBytes, sizeof wordBytes);
      // Low byte first: bytes 0x1F, 0x80 give 0x801F, which has bit 15 set and is kept only when
      // schemaFlag is false.
      std::uint16_t word = static_cast<std::uint16_t>(wordBytes[0] | (wordBytes[1] << 8));
      if ((word & 0x8000) == keptBit15) {
        // At most recordCount - r words can still come, this one included.
        if (!words)
          words = boost::make_shared<KeptColorWords>(recordCount - r);
        words->Add(firstFacetIndex + static_cast<std::uint32_t>(r), word);
      }
    }
    events.RecordRead(firstFacetIndex + r, facet, record);
    if constexpr (Events::kKeepsFacets)
      facet += kFloatsPerFacet;
    record += kBinaryRecordBytes;
  }

  if constexpr (Events::kKeepsFacets)
    facets.push_back(chunk);
  else
    facetCount = recordCount;
  if (words)
    colorWords.push_back(words);
}

// The template's body is visible only in this source file, so each event type used elsewhere needs
// an instantiation here to link.
template void BinaryStlParser::ParseWindow<NoReadEvents>(WindowSpan const&, std::uint32_t, bool,
                                                         NoReadEvents&);
template void BinaryStlParser::ParseWindow<StlReadEvents>(WindowSpan const&, std::uint32_t, bool,
                                                          StlReadEvents&);

} // namespace Orvex::Stl
