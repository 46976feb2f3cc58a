#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <string_view>

namespace OrvexDiagnosis {

// Reads a whole STL file's bytes as the producer does, without using its
// parsers: detection first (ASCII only when the file begins with "solid"
// and a whole facet ends within its first 1000 bytes; otherwise binary only
// when the size is 84 + 50 n, n >= 1), then the facets by that format's
// rules. The report says what a lenient reader would take, what the rules
// read, and every difference, by line or record. A file that is not
// recognised gets its reason in one line, and is still scanned for what it
// holds: ASCII text by the ASCII rules, anything else as binary records.
ScanReport ScanStl(std::string_view bytes);

// The format the producer's detection gives the file, from its first 1000
// bytes and its size only.
StlFormat DetectStlFormat(std::string_view bytes);

} // namespace OrvexDiagnosis
