#pragma once

#include "tools/diagnosis/ScanReport.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvexDiagnosis {

constexpr std::uint64_t kBinaryHeaderTextBytes = 80;
// The header: its text, then the 32-bit facet count.
constexpr std::uint64_t kBinaryHeaderBytes = kBinaryHeaderTextBytes + 4;
constexpr std::uint64_t kBinaryRecordBytes = 50;

// The attribute words of the whole records after the 84-byte header: how
// many, and whether all hold one value.
struct AttributeWords {
  std::uint64_t records = 0;
  bool allEqual = false;
  std::uint16_t word = 0; // the common value when allEqual
};

AttributeWords SurveyAttributeWords(std::string_view bytes);

// True for a word that exporters write as filler rather than colour: two
// equal printable ASCII bytes (0x2020 is two spaces) or 0xFFFF.
bool LooksLikePadding(std::uint16_t word);

// "0x2020 (two ASCII spaces)", "0xFFFF", "0x0000".
std::string DescribeWord(std::uint16_t word);

// Checks the whole records after the header, numbered from 1: the header's
// count against them, attribute words that all look like padding, and the
// geometry of every record.
void ScanBinaryRecords(std::string_view bytes, ScanReport& report);

} // namespace OrvexDiagnosis
