/*
 * Checks a binary STL already in memory, in three steps: the header's count, the attribute words,
 * then each record's geometry. The number of records comes from the size of the data and not from
 * the header, so a wrong count gives a finding but does not steer the reads. Findings about the
 * whole file carry place 0 and go in before those of the facets, which count from 1.
 */
#include "tools/diagnosis/BinaryScan.h"

#include "tools/diagnosis/FacetGeometryChecks.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace OrvexDiagnosis {

namespace {

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t k) {
    // Without the step through unsigned char, a byte such as 0x80 could extend its sign to
    // 0xFFFFFF80 and overwrite the higher bytes in the OR.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint64_t WholeRecords(std::string_view bytes) {
  // The size test comes first because the subtraction is unsigned and would wrap. 200 bytes give
  // (200 - 84) / 50 = 2 records, and the 16 bytes left over are ignored.
  return bytes.size() < kBinaryHeaderBytes
             ? 0
             : (bytes.size() - kBinaryHeaderBytes) / kBinaryRecordBytes;
}

} // namespace

AttributeWords SurveyAttributeWords(std::string_view bytes) {
  AttributeWords words;
  words.records = WholeRecords(bytes);
  if (words.records == 0)
    return words;
  words.word = ReadU16(bytes, kBinaryHeaderBytes + kBinaryRecordBytes - 2);
  words.allEqual = true;
  // Record 0 supplied the word, at offset 132, so the comparison starts at 1. Stopping early
  // leaves records at the full number.
  for (std::uint64_t r = 1; r < words.records && words.allEqual; ++r)
    words.allEqual = ReadU16(bytes, kBinaryHeaderBytes + r * kBinaryRecordBytes +
                                        kBinaryRecordBytes - 2) == words.word;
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

void ScanBinaryRecords(std::string_view bytes, ScanReport& report) {
  std::uint64_t const records = WholeRecords(bytes);
  if (bytes.size() >= kBinaryHeaderBytes) {
    std::uint32_t const declared = ReadU32(bytes, kBinaryHeaderTextBytes);
    // Bytes after the last whole record give no finding by themselves: a count of 2 in a 200-byte
    // file matches.
    if (declared != records)
      report.findings.push_back({Rule::CountMismatch, 0,
                                 "the header's count says " + std::to_string(declared) +
                                     ", the file holds " + std::to_string(records) +
                                     " whole records"});
  }
  AttributeWords const words = SurveyAttributeWords(bytes);
  if (words.allEqual && LooksLikePadding(words.word))
    report.findings.push_back({Rule::PaddingWords, 0,
                               "every attribute word is " + DescribeWord(words.word) +
                                   ": padding rather than colour; --no-color reads the file "
                                   "without colour"});
  std::array<float, 12> facet;
  for (std::uint64_t r = 0; r < records; ++r) {
    // Copied rather than read through a float pointer, because records are 50 bytes apart and so
    // not all aligned for floats. The copy takes 48 bytes and leaves out the attribute word.
    std::memcpy(facet.data(), bytes.data() + kBinaryHeaderBytes + r * kBinaryRecordBytes,
                sizeof facet);
    CheckFacetGeometry(facet, r + 1, report);
  }
}

} // namespace OrvexDiagnosis
