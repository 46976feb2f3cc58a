/*
 * Builds the bytes of STL files in memory from facets given as numbers. MakeFacet lays the normal
 * and corners out as twelve floats in file order, and both writers read that one layout: the
 * binary one adds the attribute word, the ASCII one leaves it out. Neither checks the geometry.
 */
#include "tests/support/StlBytes.h"

#include <cstdio>
#include <cstring>

namespace OrvexTest {

TestFacet MakeFacet(std::array<float, 3> normal, std::array<float, 3> a, std::array<float, 3> b,
                    std::array<float, 3> c, std::uint16_t attribute) {
  TestFacet facet;
  const std::array<float, 3>* parts[4] = {&normal, &a, &b, &c};
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 3; ++k)
      facet.values[static_cast<std::size_t>(p * 3 + k)] = (*parts[p])[static_cast<std::size_t>(k)];
  facet.attribute = attribute;
  return facet;
}

std::string BinaryStl(std::vector<TestFacet> const& facets, std::string const& header,
                      std::int64_t declaredCount) {
  std::string bytes = header.substr(0, 80);
  bytes.resize(80, '\0');
  // A negative declaredCount means the real count; zero or more is written as it stands, so the
  // file can promise more or fewer records than follow.
  std::uint32_t count = declaredCount < 0 ? static_cast<std::uint32_t>(facets.size())
                                          : static_cast<std::uint32_t>(declaredCount);
  // Lowest byte first: 300 facets (0x12C) give 2C 01 00 00.
  for (int i = 0; i < 4; ++i)
    bytes += static_cast<char>((count >> (8 * i)) & 0xFF);
  for (TestFacet const& facet : facets) {
    char record[50];
    std::memcpy(record, facet.values.data(), 48);
    record[48] = static_cast<char>(facet.attribute & 0xFF);
    record[49] = static_cast<char>(facet.attribute >> 8);
    bytes.append(record, 50);
  }
  return bytes;
}

std::string AsciiStl(std::vector<TestFacet> const& facets, std::string const& name,
                     std::string const& lineEnd) {
  auto triple = [](float const* v) {
    char text[128];
    // Nine significant digits are what a float needs to survive the trip through text.
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g", static_cast<double>(v[0]),
                  static_cast<double>(v[1]), static_cast<double>(v[2]));
    return std::string(text);
  };
  std::string text = "solid " + name + lineEnd;
  for (TestFacet const& facet : facets) {
    float const* v = facet.values.data();
    text += "  facet normal " + triple(v) + lineEnd;
    text += "    outer loop" + lineEnd;
    // Corner k starts at float 3 * k, since floats 0 to 2 are the normal.
    for (int k = 1; k <= 3; ++k)
      text += "      vertex " + triple(v + 3 * k) + lineEnd;
    text += "    endloop" + lineEnd;
    text += "  endfacet" + lineEnd;
  }
  text += "endsolid " + name + lineEnd;
  return text;
}

} // namespace OrvexTest
