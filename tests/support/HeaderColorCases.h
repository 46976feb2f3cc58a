#pragma once

#include <orvex/Color.h>

#include <cstddef>
#include <string>
#include <vector>

namespace OrvexTest {

// "COLOR=" and four colour bytes.
inline std::string ColorTag(unsigned char red, unsigned char green, unsigned char blue,
                            unsigned char alpha) {
  std::string tag = "COLOR=";
  for (unsigned char byte : {red, green, blue, alpha})
    tag += static_cast<char>(byte);
  return tag;
}

// A header of length bytes (80 unless told), spaces with text written at
// offset.
inline std::string Header(std::size_t offset, std::string const& text, std::size_t length = 80) {
  std::string header(length, ' ');
  header.replace(offset, text.size(), text);
  return header.substr(0, length);
}

// Where a whole 80-byte header holds a usable colour: the header text, and
// the colour found in it, if any. The same rows run on the text alone and as
// the header of a binary file, whose styles then show the colour.
struct HeaderColorCase {
  std::string name;
  std::string header;
  bool found;
  Orvex::Color color;
};

inline std::vector<HeaderColorCase> const& HeaderColorCases() {
  static const std::vector<HeaderColorCase> cases = {
      {"AtStart", Header(0, ColorTag(10, 20, 30, 40)), true, Orvex::Color(10, 20, 30, 40)},
      // Bytes above 127 are channel values, not negative chars.
      {"HighBytes", Header(3, ColorTag(200, 255, 128, 129)), true,
       Orvex::Color(200, 255, 128, 129)},
      // The colour bytes may be zero, though the text ends at the first.
      {"ZeroColorBytes", Header(8, ColorTag(0, 0, 0, 0)), true, Orvex::Color(0, 0, 0, 0)},
      // The four bytes end exactly at byte 80.
      {"AtOffset70", Header(70, ColorTag(1, 2, 3, 4)), true, Orvex::Color(1, 2, 3, 4)},
      {"AtOffset71", Header(71, ColorTag(1, 2, 3, 4).substr(0, 9)), false, Orvex::Color()},
      {"AfterZeroByte", Header(10, std::string(1, '\0')).replace(20, 10, ColorTag(1, 2, 3, 4)),
       false, Orvex::Color()},
      {"LowerCase", Header(0, "color=" + std::string("\x01\x02\x03\x04")), false, Orvex::Color()},
      {"NoTag", Header(0, "solid binary export"), false, Orvex::Color()},
      {"FirstTagCounts", Header(5, ColorTag(1, 2, 3, 4)).replace(30, 10, ColorTag(5, 6, 7, 8)),
       true, Orvex::Color(1, 2, 3, 4)},
  };
  return cases;
}

} // namespace OrvexTest
