#pragma once

#include "tests/support/StlBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest {

// How a file's bytes are read: as ASCII, as binary, or not at all.
enum class DetectedAs { Ascii, Binary, Neither };

// What the format detection makes of a file's bytes, and how many facets
// are then read. The same rows run at the reader, through the producer and
// through check, so the three cannot drift apart.
struct DetectionCase {
  std::string name;
  std::string bytes;
  DetectedAs format;
  std::uint64_t facets;
};

namespace DetectionBytes {

inline std::vector<TestFacet> Facets(int count) {
  std::vector<TestFacet> facets;
  for (int i = 0; i < count; ++i) {
    float const f = static_cast<float>(i);
    facets.push_back(MakeFacet({0, 0, 1}, {f, 0, 0}, {f, 1, 0}, {f, 0, 1}));
  }
  return facets;
}

inline const std::string kTinyFacet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                      "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";

inline bool HasBinarySize(std::string const& bytes) {
  return bytes.size() > 84 && (bytes.size() - 84) % 50 == 0;
}

// Trailing blanks after the last line change nothing for the ASCII parser
// and let a row choose whether the size alone would make the file binary.
inline std::string WithBinarySize(std::string bytes) {
  while (!HasBinarySize(bytes))
    bytes += ' ';
  return bytes;
}

inline std::string WithoutBinarySize(std::string bytes) {
  if (HasBinarySize(bytes))
    bytes += ' ';
  return bytes;
}

// "solid" and a facet whose "endfacet" lies past the first 1000 bytes.
inline std::string SolidWithLateFacet() {
  return "solid late\n" + std::string(1000, ' ') + "\n" + kTinyFacet + "endsolid late\n";
}

// The same, with the blanks in twenty lines of their own.
inline std::string SolidWithFacetAfterBlankLines() {
  std::string padding;
  for (int line = 0; line < 20; ++line)
    padding += std::string(50, ' ') + "\n";
  return "solid late\n" + padding + kTinyFacet + "endsolid late\n";
}

// Three facets whose bytes, like the "solid" header, stay below 0x80, so no
// byte marks the file as binary text-wise.
inline std::string BinaryWithSolidHeaderAndLowBytes() {
  return BinaryStl({MakeFacet({0, 0, 2}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, 0x0101),
                    MakeFacet({0, 0, 2}, {32, 0, 0}, {32, 32, 0}, {0, 32, 0}, 0x2020),
                    MakeFacet({2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 2}, 0x7f7f)},
                   "solid trap\nendsolid trap\n");
}

} // namespace DetectionBytes

inline std::vector<DetectionCase> const& DetectionCases() {
  using namespace DetectionBytes;
  static const std::vector<DetectionCase> cases = [] {
    std::string const ascii3 = AsciiStl(Facets(3), "x");
    std::string const lateBinarySize = WithBinarySize(SolidWithLateFacet());
    std::string const lateLinesBinarySize = WithBinarySize(SolidWithFacetAfterBlankLines());
    return std::vector<DetectionCase>{
        {"Ascii", ascii3, DetectedAs::Ascii, 3},
        // Blanks before the first keyword are skipped.
        {"AsciiAfterLeadingBlanks", "  \tsolid x\n" + kTinyFacet, DetectedAs::Ascii, 1},
        {"AsciiOf84BytesOrFewer", "solid\n" + kTinyFacet, DetectedAs::Ascii, 1},
        // The size fits a binary file, but a facet follows "solid": ASCII wins.
        {"AsciiAtBinarySize", WithBinarySize(ascii3), DetectedAs::Ascii, 3},
        {"Binary", BinaryStl(Facets(2), "plain header"), DetectedAs::Binary, 2},
        {"BinaryWhoseHeaderStartsWithSolid", BinaryStl(Facets(2), "solid part"), DetectedAs::Binary,
         2},
        // "solid" in a binary header decides nothing without a facet to follow.
        {"BinaryWithSolidHeaderAndLowBytes", BinaryWithSolidHeaderAndLowBytes(), DetectedAs::Binary,
         3},
        {"BinaryOfTheSmallestSize134Bytes", BinaryStl(Facets(1)), DetectedAs::Binary, 1},
        {"SolidWhoseFirstFacetEndsPast1000BytesAtBinarySize", lateBinarySize, DetectedAs::Binary,
         (lateBinarySize.size() - 84) / 50},
        {"SolidWhoseFirstFacetEndsPast1000BytesOtherSize", WithoutBinarySize(SolidWithLateFacet()),
         DetectedAs::Neither, 0},
        {"SolidWhoseFirstFacetEndsPast1000BytesAfterBlankLinesAtBinarySize", lateLinesBinarySize,
         DetectedAs::Binary, (lateLinesBinarySize.size() - 84) / 50},
        {"SolidWhoseFirstFacetEndsPast1000BytesAfterBlankLinesOtherSize",
         WithoutBinarySize(SolidWithFacetAfterBlankLines()), DetectedAs::Neither, 0},
        {"UpperCaseSolid", WithoutBinarySize("SOLID x\n" + kTinyFacet), DetectedAs::Neither, 0},
        {"BlankLineBeforeSolid", WithoutBinarySize("\n" + ascii3), DetectedAs::Neither, 0},
        {"CrLfBeforeSolid", WithoutBinarySize("\r\n" + ascii3), DetectedAs::Neither, 0},
        {"ByteOrderMarkBeforeSolid", WithoutBinarySize("\xEF\xBB\xBF" + ascii3),
         DetectedAs::Neither, 0},
        {"SolidityIsNotSolid", WithoutBinarySize("solidity\n" + kTinyFacet), DetectedAs::Neither,
         0},
        {"EightyFourBytesNoRecord", std::string(84, '\0'), DetectedAs::Neither, 0},
        {"EightyThreeBytes", std::string(83, '\0'), DetectedAs::Neither, 0},
        {"BinaryHeaderCutByOneByte", BinaryStl(Facets(1)).substr(0, 133), DetectedAs::Neither, 0},
        {"SolidAloneFiveBytes", "solid", DetectedAs::Neither, 0},
        {"Empty", "", DetectedAs::Neither, 0},
    };
  }();
  return cases;
}

} // namespace OrvexTest
