#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest {

// One facet as it stands in a file: normal, then three corners.
struct TestFacet {
  std::array<float, 12> values{};
  std::uint16_t attribute = 0;
};

// A facet from a normal and three corners.
TestFacet MakeFacet(std::array<float, 3> normal, std::array<float, 3> a, std::array<float, 3> b,
                    std::array<float, 3> c, std::uint16_t attribute = 0);

// The bytes of a binary STL file: the header padded or cut to 80 bytes, the
// count (the number of facets unless given), and one 50-byte record each.
std::string BinaryStl(std::vector<TestFacet> const& facets, std::string const& header = "",
                      std::int64_t declaredCount = -1);

// The bytes of an ASCII STL file with the given line end; numbers are
// printed with enough digits to read back as the same float.
std::string AsciiStl(std::vector<TestFacet> const& facets, std::string const& name = "test",
                     std::string const& lineEnd = "\n");

} // namespace OrvexTest
