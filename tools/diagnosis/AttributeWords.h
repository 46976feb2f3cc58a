#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace OrvexDiagnosis {

// The attribute words of a binary file's records: how many, and whether all
// hold one value. Fed one record at a time.
struct AttributeWords {
  std::uint64_t records = 0;
  bool allEqual = false;
  std::uint16_t word = 0; // the common value when allEqual

  void Add(std::uint16_t recordWord);
};

// Whether the bytes surveyed are a read-only file mapping whose pages may be
// given back as they are read past.
enum class SurveyedBytes { Any, ReadOnlyFileMapping };

// The words of the whole records after the binary header of a file's bytes.
// Over a read-only file mapping, the pages read past are dropped from the
// resident set as the survey goes, so that a survey run beside a loaded
// mesh holds little of the file at a time.
AttributeWords SurveyAttributeWords(std::string_view bytes,
                                    SurveyedBytes surveyed = SurveyedBytes::Any);

// True when the binary header of a file's bytes holds a colour by the
// reader's own header rule, so that its exporter meant the words as colours.
bool HeaderHoldsColor(std::string_view bytes);

// The attribute word of one record (its last two bytes, little-endian).
std::uint16_t AttributeWordOf(const std::uint8_t* record);

// True for a word that exporters write as filler rather than colour: two
// equal printable ASCII bytes (0x2020 is two spaces) or 0xFFFF.
bool LooksLikePadding(std::uint16_t word);

// "0x2020 (two ASCII spaces)", "0xFFFF", "0x0000".
std::string DescribeWord(std::uint16_t word);

} // namespace OrvexDiagnosis
