#include "reader/ReadStlFacets.h"

#include "reader/AsciiStlParser.h"
#include "reader/BinaryStlParser.h"
#include "reader/FormatDetection.h"
#include "reader/MappedFile.h"
#include "reader/WindowSpan.h"

#include <algorithm>
#include <iterator>

namespace Orvex::Stl {

namespace {

constexpr std::uint64_t kWindowBytes = 0x7d000000;

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t unit) {
  return (value + unit - 1) / unit * unit;
}

// At least two granularity units, so that a window restarted up to one unit
// past its aligned start still offers a whole unit; at most the default, so
// that a window's byte count fits the 32-bit span.
std::uint64_t EffectiveWindowSize(std::uint64_t requested) {
  std::uint64_t granularity = Platform::AllocationGranularity();
  std::uint64_t largest = RoundUp(kWindowBytes, granularity);
  if (requested >= largest)
    return std::max(largest, 2 * granularity);
  return std::max(RoundUp(requested, granularity), 2 * granularity);
}

template <typename List> void AppendAll(List& to, List& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

std::uint64_t DefaultWindowSize() {
  std::uint64_t granularity = Platform::AllocationGranularity();
  return std::max(RoundUp(kWindowBytes, granularity), 2 * granularity);
}

bool ReadStlFacets(UTF16String const& path, StlHeaderInfo& header, FacetChunkList& facets,
                   std::uint64_t& facetCount, ColorWordChunkList& colorWords, bool wantColor,
                   bool schemaFlag, std::uint64_t windowSize) {
  NoReadEvents none;
  return ReadStlFacets(path, header, facets, facetCount, colorWords, wantColor, schemaFlag,
                       windowSize, none);
}

template <class Events>
bool ReadStlFacets(UTF16String const& path, StlHeaderInfo& header, FacetChunkList& facets,
                   std::uint64_t& facetCount, ColorWordChunkList& colorWords, bool wantColor,
                   bool schemaFlag, std::uint64_t windowSize, Events& events, ReadAs readAs) {
  // Declared before the view, so the view is released first on every path.
  MappedFile file;
  if (!file.Open(path))
    return false;
  events.FileOpened(file.FileSize());
  file.SetWindowSize(EffectiveWindowSize(windowSize));
  MappedView view;
  if (!file.MapWindow(0, view))
    return false;

  // What this read found; handed to the caller only when the read succeeds,
  // so an exception leaves the caller's lists as they were.
  FacetChunkList readFacets;
  ColorWordChunkList readWords;
  std::uint64_t readFacetCount = 0;

  std::uint64_t offset = 0;
  bool isFirstWindow = true;
  bool atLineStart = true;
  StlFormatEnum format = readAs == ReadAs::AsciiText       ? StlFormatEnum::Ascii
                         : readAs == ReadAs::BinaryRecords ? StlFormatEnum::Binary
                                                           : StlFormatEnum::Unknown;
  while (!view.IsEmpty()) {
    ByteCursor cursor(view.data, view.available);
    std::uint64_t skip = 0;
    if (isFirstWindow) {
      if (readAs == ReadAs::Detected) {
        if (!DetectFormat(cursor, file.FileSize(), header, events))
          return false;
        format = header.format;
      } else if (readAs == ReadAs::BinaryRecords) {
        TakeBinaryHeader(cursor, header);
      }
      skip = static_cast<std::uint64_t>(cursor.data - view.data);
      isFirstWindow = false;
    }
    std::uint64_t windowBytes = view.available;
    WindowSpan span{static_cast<std::uint32_t>(skip), static_cast<std::uint32_t>(windowBytes),
                    static_cast<std::uint32_t>(windowBytes > skip ? windowBytes - skip : 0)};
    bool isLastWindow = offset + windowBytes >= file.FileSize();
    events.WindowBegins(offset, view.data, isLastWindow);

    std::uint64_t consumed = 0;
    if (format == StlFormatEnum::Ascii) {
      AsciiStlParser parser(ByteCursor(view.data, view.available), atLineStart);
      parser.releaseConsumedPages = true;
      parser.ParseWindow(span, events);
      if constexpr (Events::kKeepsFacets) {
        for (FacetChunk const& chunk : parser.chunks)
          readFacetCount += chunk->size() / kFloatsPerFacet;
        AppendAll(readFacets, parser.chunks);
      } else {
        readFacetCount += parser.facetCount;
      }
      if (parser.resumeOffset > 0) {
        // The next window starts just after "endfacet", inside its line.
        consumed = parser.resumeOffset;
        atLineStart = false;
      } else if (parser.lastAttemptOffset > 0 && !isLastWindow) {
        // No facet here, but the window's end may have cut one: the next
        // window starts at the line where the last facet search began.
        consumed = parser.lastAttemptOffset;
        atLineStart = true;
      } else {
        consumed = windowBytes;
        // The next window begins a line only if this one ended one.
        std::uint8_t last = view.data[windowBytes - 1];
        atLineStart = last == '\n' || last == '\r';
      }
    } else {
      if (span.remaining != 0) {
        BinaryStlParser parser(ByteCursor(view.data, view.available), wantColor);
        parser.releaseConsumedPages = true;
        parser.ParseWindow(span, static_cast<std::uint32_t>(readFacetCount), schemaFlag, events);
        if constexpr (Events::kKeepsFacets) {
          for (FacetChunk const& chunk : parser.facets)
            readFacetCount += chunk->size() / kFloatsPerFacet;
          AppendAll(readFacets, parser.facets);
        } else {
          readFacetCount += parser.facetCount;
        }
        if (wantColor)
          AppendAll(readWords, parser.colorWords);
      }
      std::uint64_t wholeRecordBytes = span.remaining / kBinaryRecordBytes * kBinaryRecordBytes;
      // A window without a whole record ends the read rather than mapping
      // the same offset again.
      consumed = wholeRecordBytes == 0 ? 0 : skip + wholeRecordBytes;
    }
    events.WindowEnds(consumed);
    if (consumed == 0)
      break;
    offset += consumed;
    if (!file.MapWindow(offset, view))
      break;
  }
  view.Release();

  AppendAll(facets, readFacets);
  AppendAll(colorWords, readWords);
  facetCount += readFacetCount;
  return true;
}

template bool ReadStlFacets<NoReadEvents>(UTF16String const&, StlHeaderInfo&, FacetChunkList&,
                                          std::uint64_t&, ColorWordChunkList&, bool, bool,
                                          std::uint64_t, NoReadEvents&, ReadAs);
template bool ReadStlFacets<StlReadEvents>(UTF16String const&, StlHeaderInfo&, FacetChunkList&,
                                           std::uint64_t&, ColorWordChunkList&, bool, bool,
                                           std::uint64_t, StlReadEvents&, ReadAs);

} // namespace Orvex::Stl
