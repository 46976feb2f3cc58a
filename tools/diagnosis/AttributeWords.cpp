/*
 * Takes the two-byte word at the end of each binary record and judges whether the words look like
 * filler. The survey works out how many whole records follow the header, feeds their words to Add
 * in file order and stops at the first that differs from the first one. The padding test and the
 * text for a word work on a single value and keep no state.
 */
#include "tools/diagnosis/AttributeWords.h"

#include "reader/ConsumedPageRelease.h"
#include "reader/FacetColors.h"
#include "reader/StlFormatFacts.h"

#include <cstdio>

namespace OrvexDiagnosis {

using Orvex::Stl::kBinaryHeaderBytes;
using Orvex::Stl::kBinaryRecordBytes;

void AttributeWords::Add(std::uint16_t recordWord) {
  if (records++ == 0) {
    word = recordWord;
    allEqual = true;
  } else if (recordWord != word) {
    allEqual = false;
  }
}

bool HeaderHoldsColor(std::string_view bytes) {
  // A file shorter than the header text gives what it has, since substr cuts the length to fit.
  std::string const headerText(bytes.substr(0, Orvex::Stl::kBinaryHeaderTextBytes));
  Orvex::Color color;
  return Orvex::Stl::FindHeaderColor(headerText, color);
}

std::uint16_t AttributeWordOf(const std::uint8_t* record) {
  const std::uint8_t* const bytes = record + Orvex::Stl::kBinaryFacetBytes;
  // Bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

AttributeWords SurveyAttributeWords(std::string_view bytes, SurveyedBytes surveyed) {
  AttributeWords words;
  if (bytes.size() < kBinaryHeaderBytes)
    return words;
  std::uint64_t const records = (bytes.size() - kBinaryHeaderBytes) / kBinaryRecordBytes;
  const auto* const start = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* const first = start + kBinaryHeaderBytes;
  Orvex::Stl::ConsumedPageRelease release(start, surveyed == SurveyedBytes::ReadOnlyFileMapping);
  // The test for zero records lets the loop start, as allEqual is false until the first Add. After
  // a mismatch, records holds the words looked at, not the file's total: words 0, 0, 5, 0 leave it
  // at 3.
  for (std::uint64_t r = 0; r < records && (words.records == 0 || words.allEqual); ++r) {
    const std::uint8_t* const record = first + r * kBinaryRecordBytes;
    words.Add(AttributeWordOf(record));
    release.Consumed(record);
  }
  return words;
}

bool LooksLikePadding(std::uint16_t word) {
  unsigned const low = word & 0xFFu;
  unsigned const high = word >> 8;
  return word == 0xFFFF || (low == high && low >= 0x20 && low <= 0x7E);
}

std::string DescribeWord(std::uint16_t word) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
  std::string described = text;
  unsigned const low = word & 0xFFu;
  if (word == 0x2020)
    described += " (two ASCII spaces)";
  else if (LooksLikePadding(word) && word != 0xFFFF)
    described += std::string(" (two ASCII '") + static_cast<char>(low) + "')";
  return described;
}

} // namespace OrvexDiagnosis
