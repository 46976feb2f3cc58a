/*
 * Feeds ASCII STL text to AsciiStlParser as a single window and checks which facets come out and
 * where reading should resume. Facet and Values produce the text and the twelve floats of the same
 * numbered facet, so a row can name its input and its result by number. Parse runs the parser and
 * joins its chunks into one list. The table covers malformed lines, normals carried over and
 * windows that start or end inside a line; the last test cuts a text at every length.
 */
#include "reader/AsciiStlParser.h"

#include "tests/reader/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvex::Stl::AsciiStlParser;
using Orvex::Stl::ByteCursor;
using Orvex::Stl::WindowSpan;

// The text of facet k, whose twelve values are 100k + 0 ... 100k + 11.
std::string Facet(int k, std::string const& lineEnd = "\n", std::string const& indent = "  ") {
  // Three consecutive numbers from the given offset: for k = 1, triple(3) is "103 104 105", the
  // first corner. No two values of a facet are equal, so a swapped or missing one shows.
  auto triple = [k](int first) {
    return std::to_string(100 * k + first) + " " + std::to_string(100 * k + first + 1) + " " +
           std::to_string(100 * k + first + 2);
  };
  // Every line gets its line end, "endfacet" included, because the parser counts that word only
  // when a delimiter follows it.
  return indent + "facet normal " + triple(0) + lineEnd + indent + indent + "outer loop" + lineEnd +
         indent + indent + indent + "vertex " + triple(3) + lineEnd + indent + indent + indent +
         "vertex " + triple(6) + lineEnd + indent + indent + indent + "vertex " + triple(9) +
         lineEnd + indent + indent + "endloop" + lineEnd + indent + "endfacet" + lineEnd;
}

// Normal first, then the three corners, in the order the parser stores them. The values are small
// whole numbers, exact as float.
std::vector<float> Values(int k) {
  std::vector<float> values;
  for (int i = 0; i < 12; ++i)
    values.push_back(static_cast<float>(100 * k + i));
  return values;
}

std::vector<float> Join(std::vector<std::vector<float>> const& facets) {
  std::vector<float> all;
  for (auto const& facet : facets)
    all.insert(all.end(), facet.begin(), facet.end());
  return all;
}

struct Parsed {
  std::vector<float> floats;
  std::size_t chunkCount;
  std::uint64_t resumeOffset;
};

// Parses text as one whole window; skip bytes at its start are header.
Parsed Parse(std::string const& text, std::uint32_t skip = 0, bool atLineStart = true) {
  AsciiStlParser parser(ByteCursor(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                        atLineStart);
  auto size = static_cast<std::uint32_t>(text.size());
  // The last value is the bytes left after the skipped ones. It is held at 0 when skip passes the
  // end, as the unsigned difference would wrap to a huge number.
  parser.ParseWindow(WindowSpan{skip, size, size > skip ? size - skip : 0});
  Parsed parsed{{}, parser.chunks.size(), parser.resumeOffset};
  // The chunks are joined for comparison; their count is kept apart because it is checked too.
  for (auto const& chunk : parser.chunks)
    parsed.floats.insert(parsed.floats.end(), chunk->begin(), chunk->end());
  return parsed;
}

struct AsciiCase {
  const char* why;
  std::string text;
  std::vector<float> expected;
  // resumeOffset is just past the n-th "endfacet" of text; 0: resumeOffset 0.
  int resumeAtEndfacet;
  std::uint32_t skip = 0;
  bool atLineStart = true;
};

// The text has to hold at least n matches. This is a plain substring search, so "endfacets" counts
// as a match, which is why the misspelt row names the second one. The 8 is the length of
// "endfacet".
std::uint64_t EndOfEndfacet(std::string const& text, int n) {
  std::size_t at = std::string::npos;
  for (int i = 0; i < n; ++i)
    at = text.find("endfacet", at == std::string::npos ? 0 : at + 1);
  return n == 0 ? 0 : at + 8;
}

// Two rules explain most rows. A line that does not fit drops its facet, and reading goes on at
// the next line that opens with "facet". The normal is kept from one facet to the next, so values
// that are not stated stay as they were.
std::vector<AsciiCase> AsciiCases() {
  const std::string f1 = Facet(1), f2 = Facet(2);
  const std::string noNormal = "facet\nouter loop\nvertex 3 4 5\nvertex 6 7 8\nvertex 9 10 11\n"
                               "endloop\nendfacet\n";
  // Only the first normal value is stated. After facet 1, with normal 100 101 102, the result is 7
  // 101 102.
  const std::string shortNormal = "facet normal 7\nouter loop\nvertex 3 4 5\nvertex 6 7 8\n"
                                  "vertex 9 10 11\nendloop\nendfacet\n";
  // Too few values on a vertex line cost the line after it as well. Here that is only another
  // vertex line, so the next facet survives; in the row where a "facet" line follows, that facet
  // is lost too.
  const std::string twoValueVertex =
      "facet normal 1 2 3\nouter loop\nvertex 3 4\nvertex 6 7 8\nvertex 9 10 11\n"
      "endloop\nendfacet\n";
  const std::string f1Cut = f1.substr(0, f1.size() - 1); // no delimiter after "endfacet"
  // The skips are measured against the first line: "solid part" with CR LF is 12 bytes and "solid
  // x" with LF is 8. Skip 10 lands just after the two spaces of indent, right on the word "facet",
  // and the line is still passed over because it began earlier. Offsets to resume at count from
  // the start of the text, not from the end of the skipped bytes.
  return {
      {"CR LF, tabs, named solid lines",
       "solid part\r\n" + Facet(1, "\r\n", "\t") + "endsolid part\r\n", Values(1), 1, 12},
      {"two solids read as one run",
       "solid a\n" + f1 + "endsolid a\nsolid b\n" + f2 + "endsolid b\n",
       Join({Values(1), Values(2)}), 2},
      {"upper-case keywords read nothing",
       "FACET NORMAL 1 2 3\nOUTER LOOP\nVERTEX 1 2 3\nVERTEX 1 2 3\nVERTEX 1 2 3\nENDLOOP\n"
       "ENDFACET\n",
       {},
       0},
      {"empty line inside a facet drops it; the next is read",
       "facet normal 9 9 9\n\nouter loop\nvertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\nendloop\n"
       "endfacet\n" +
           f2,
       Values(2), 2},
      {"outer and loop split over two lines",
       "facet normal 9 9 9\nouter\nloop\nvertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\nendloop\n"
       "endfacet\n" +
           f2,
       Values(2), 2},
      {"facet without normal, first in the window: normal 0",
       noNormal,
       {0, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       1},
      {"facet without normal keeps the previous normal", f1 + noNormal,
       Join({Values(1), {100, 101, 102, 3, 4, 5, 6, 7, 8, 9, 10, 11}}), 2},
      {"short normal keeps the values it does not state", f1 + shortNormal,
       Join({Values(1), {7, 101, 102, 3, 4, 5, 6, 7, 8, 9, 10, 11}}), 2},
      {"vertex line with two values drops the facet and the line after it", twoValueVertex + f2,
       Values(2), 2},
      {"the skipped line may be the next facet's facet line: both lost",
       "facet normal 1 2 3\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nvertex 3 4\n" + f2 + f1,
       Values(1), 2},
      {"endfacet at the window's end without delimiter is not read", f2 + f1Cut, Values(2), 1},
      {"misspelt endfacet drops the facet",
       "facet normal 1 2 3\nouter loop\nvertex 1 2 3\nvertex 1 2 3\nvertex 1 2 3\nendloop\n"
       "endfacets\n" +
           f2,
       Values(2), 2},
      {"a facet cut by the window's end: resume after the one before", f1 + f2.substr(0, 40),
       Values(1), 1},
      {"no complete facet: no chunk, resume 0", "solid x\n" + f1.substr(0, 60), {}, 0},
      {"a line not opened by facet is skipped whole", "et " + f1 + f2, Values(2), 2},
      {"a window starting inside a line (atLineStart false) skips it", f1 + f2, Values(2), 2, 0,
       false},
      {"skip ending at a line start reads from there", "solid x\n" + f1 + f2,
       Join({Values(1), Values(2)}), 2, 8},
      {"skip ending inside a line skips the rest of it", "solid x\n" + f1 + f2, Values(2), 2, 10},
      {"keywords followed by tabs count",
       "facet\tnormal\t1\t2\t3\nouter\tloop\nvertex\t3 4 5\nvertex 6 7 8\nvertex 9 10 11\n"
       "endloop\t\nendfacet\t\n",
       {1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       1},
  };
}

TEST(AsciiStlParser, ReadsWellFormedFacetsAndSkipsMalformedOnes) {
  for (AsciiCase const& row : AsciiCases()) {
    Parsed parsed = Parse(row.text, row.skip, row.atLineStart);
    EXPECT_EQ(parsed.floats, row.expected) << row.why;
    // Whatever is read from one of these texts fits in one chunk, and a text without a complete
    // facet must not leave an empty chunk behind.
    EXPECT_EQ(parsed.chunkCount, row.expected.empty() ? 0u : 1u) << row.why;
    EXPECT_EQ(parsed.resumeOffset, EndOfEndfacet(row.text, row.resumeAtEndfacet)) << row.why;
  }
}

TEST(AsciiStlParser, NeverReadsPastTheWindow) {
  // Every prefix of a two-facet text, each in its own allocation so that an
  // address sanitizer sees any overread: facets appear only once whole.
  std::string text = "solid s\n" + Facet(1) + Facet(2);
  std::size_t secondEnd = text.rfind("endfacet") + 8;
  std::size_t firstEnd = text.find("endfacet") + 8;
  // The bound is inclusive so that the whole text is tried as well. At length 0 the vector's data
  // pointer may be null, and the parser has to take such an empty window.
  for (std::size_t length = 0; length <= text.size(); ++length) {
    std::vector<std::uint8_t> bytes(text.begin(), text.begin() + static_cast<long>(length));
    AsciiStlParser parser(ByteCursor(bytes.data(), bytes.size()), true);
    auto size = static_cast<std::uint32_t>(length);
    parser.ParseWindow(WindowSpan{0, size, size});
    std::size_t facets = 0;
    // A facet is twelve floats, so the division counts whole facets.
    for (auto const& chunk : parser.chunks)
      facets += chunk->size() / 12;
    // "endfacet" needs a delimiter inside the window to count.
    std::size_t expected = length > secondEnd ? 2 : length > firstEnd ? 1 : 0;
    // At length firstEnd the word "endfacet" is complete but its newline is outside, so 0 facets
    // are expected; one byte more gives 1. The second facet follows the same rule.
    EXPECT_EQ(facets, expected) << "length " << length;
  }
}

} // namespace
