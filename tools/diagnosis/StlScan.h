#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <orvex/UTF16String.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace OrvexDiagnosis {

// How far a scan goes: every finding (`check`), or only as far as the reason
// why the producer gives no mesh (a file that detection recognises needs no
// more than its first window).
enum class ScanDepth { Findings, Reason };

// Reads the file with the reader's own read, as the producer does, and
// records what it observed: what a lenient reader would take, what the
// rules read, and every difference, by line or record. A file that is not
// recognised gets its reason in one line, and is still read for what it
// holds: text by the ASCII rules from its first byte, anything else as
// binary records. Memory stays bounded: lines are counted, not indexed, and
// findings are kept up to a limit per rule (FindingList). With facets, every
// facet the rules read is appended there, in file order. windowSize is the
// reader's (the producer's default unless a test asks for small windows).
ScanReport ScanStl(Orvex::UTF16String const& path, ScanDepth depth = ScanDepth::Findings,
                   std::vector<float>* facets = nullptr, std::uint64_t windowSize = 0);

// What the plug-in's mesh leaves out of a file, as the reader's own read
// of it (the one the producer makes) meets it; the facets that read gives
// are the mesh's polygons, in order.
struct StlFileFacts {
  // False when the reader could not open or map the file.
  bool isOpened = false;
  // Unknown when detection recognises neither format (nothing else is set).
  StlFormat format = StlFormat::Unknown;
  // Binary: the 80 header bytes as stored, and each record's attribute word.
  std::string header;
  std::vector<std::uint16_t> attributeWords;
  // ASCII: the name on each line that begins with the solid keyword, in
  // file order, the first line's included; empty for a line with none.
  std::vector<std::string> solidNames;
};

// windowSize as for ScanStl.
StlFileFacts ReadStlFileFacts(Orvex::UTF16String const& path, std::uint64_t windowSize = 0);

// The format the producer's detection gives a file of these bytes.
StlFormat DetectStlFormat(std::string_view bytes);

} // namespace OrvexDiagnosis
