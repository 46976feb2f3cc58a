#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace OrvexDiagnosis {

// Reads ASCII STL text from `start` (a line start) to its end by the
// producer's rules, as one window: a facet counts only when its seven lines
// come in order, lower-case keywords first on their lines, three numbers on
// every vertex line. Returns the number of facets those rules read.
//
// With a report, also appends a finding, by line counted from the start of
// `text`, for every facet the rules drop (with the rule), every number
// token that is not wholly a number, every normal not read in full, and
// what CheckFacetGeometry finds in the facets read. Without one (the
// detection trial) it only counts.
std::uint64_t ScanAsciiFacets(std::string_view text, std::size_t start, ScanReport* report);

// The length of the first line of `text` with its line end (LF, CR or CR LF),
// or the whole text when no line end follows.
std::size_t FirstLineLength(std::string_view text);

} // namespace OrvexDiagnosis
