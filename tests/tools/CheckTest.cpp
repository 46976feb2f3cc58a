/*
 * Runs the tool's check command on STL files and compares its exit status, error text, summary
 * line and findings with fixed expectations. The tests build ASCII text from FacetLines and Solid
 * or binary records from BinaryStl, write the bytes to a temporary file and pass its path to
 * RunTool. Table rows are CheckCase values judged by ExpectCheck, which the corpus test shares.
 * One test also reads the same file in this process through PluginFacets, so that the numbers
 * check prints can be held against the floats the reader returns.
 */
#include "tests/support/DetectionCases.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"

#include "reader/ReadStlFacets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace OrvexToolTest {
namespace {

using OrvexTest::BinaryStl;
using OrvexTest::MakeFacet;
using OrvexTest::TempFile;
using OrvexTest::TestFacet;

// An assertion that fails in SetUp keeps the test body from running, so without a tool path a test
// stops with this message instead of trying to start an empty program name.
class CheckTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
};

// One facet's seven lines; each parameter replaces one line when given.
std::string FacetLines(std::string normal = "facet normal 0 0 1", std::string loop = " outer loop",
                       std::string vertices = "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0",
                       std::string endloop = " endloop", std::string endfacet = "endfacet") {
  // The vertices parameter is one block that holds its own inner line breaks, so a case can pass
  // two or four vertex lines. That moves the later lines: with four vertices 'endloop' is the
  // facet's seventh line instead of its sixth.
  return normal + "\n" + loop + "\n" + vertices + "\n" + endloop + "\n" + endfacet + "\n";
}

// "solid t" on line 1, then the facets: facet k (from 0) begins on line 2 + 7k.
std::string Solid(std::string const& facets, std::string const& end = "endsolid t\n") {
  return "solid t\n" + facets + end;
}

// One input and what check must say about it. The corpus test reuses the type for files already on
// disk and leaves why and bytes empty there.
struct CheckCase {
  // Shown through SCOPED_TRACE when an expectation of the row fails, so it has to tell the rows of
  // a table apart.
  const char* why;
  // A std::string and not a C string, because binary STL holds zero bytes that would end a C
  // string early.
  std::string bytes;
  // In these tables 0 goes with "nothing found" and 1 with at least one finding, even where no
  // facet is dropped, as for a token read as 0.
  int status;
  std::string summary;            // the first line
  std::vector<std::string> lines; // each must begin a line of the output
};

// Compares status and summary exactly but each finding only by its beginning, so a row may leave
// out the detail at the end of a line. Further lines in the output do not fail the row.
void ExpectCheck(CheckCase const& c, ProcessResult const& result) {
  // The streamed output appears only on failure and shows what the tool printed in place of the
  // expected status.
  EXPECT_EQ(result.exitCode, c.status) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  // If the output has no line break, find gives npos and substr returns the whole text, so a
  // one-line or empty output is still compared.
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.summary) << result.out;
  for (std::string const& line : c.lines)
    EXPECT_NE(("\n" + result.out).find("\n" + line), std::string::npos) << line << "\n"
                                                                        << result.out;
}

// A fixture per rule: each shows the rule at its line or record, and the
// summary counts what it drops.
TEST_F(CheckTest, EachRuleIsNamedAtItsLineOrRecord) {
  // The intact facet placed before or after a damaged one. Its place decides the expected line
  // numbers, and its being read or lost shows how far the damage reaches.
  std::string const good = FacetLines();
  // Put straight into a binary record, so this case does not depend on how text is turned into
  // numbers.
  float const nan = std::numeric_limits<float>::quiet_NaN();
  // The corners run counter-clockwise seen from +z, so their winding gives the normal (0, 0, 1)
  // stored here. The row with normal (0, 0, -1) keeps these corners and so breaks just that one
  // rule.
  TestFacet const plain = MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Two records after the 84 bytes of header and count give 84 + 2·50 = 184 bytes. The stray-byte
  // row makes it 185, and then no record is read at all.
  std::string const binary = BinaryStl({plain, plain});
  // ASCII whose first facet ends after byte 1000, padded to a binary size.
  std::string late = "solid t\n" + std::string(1000, ' ') + "\n" + good + "endsolid t\n";
  // Before padding the text has 8 + 1000 + 1 + 94 + 11 = 1114 bytes. Then 1114 - 84 = 1030 leaves
  // 30 over a multiple of 50, so 20 spaces are added and the size becomes 1134 = 84 + 50·21. The
  // outer remainder turns a padding of 50 into 0 when the size already fits. The 1000 spaces are
  // what push the facet's end past the range in which it would count as ASCII.
  late += std::string((50 - (late.size() - 84) % 50) % 50, ' ');
  // Line numbers in the findings count from the "solid" line as 1, records count from 1, and
  // findings about the file as a whole begin with "file:". A dropped facet still counts as in the
  // file, so the summary's first number is the sum of read and dropped. When more than one rule
  // drops facets, the summary gives a count per rule, as in "1 short vertex line, 1 skipped after
  // a short vertex line".
  const CheckCase cases[] = {
      {"clean", Solid(good + good), 0, "2 facets in the file, 2 read", {"nothing found"}},
      {"keyword in upper case",
       Solid(good + FacetLines("facet normal 0 0 1", " outer loop",
                               "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0", " ENDLOOP")),
       1,
       "2 facets in the file, 1 read: 1 dropped (keyword case)",
       {"line 14: keyword case: 'ENDLOOP' instead of 'endloop' (facet of line 9)"}},
      {"vertex line with two numbers",
       Solid(good + FacetLines("facet normal 0 0 1", " outer loop",
                               "  vertex 0 0\n  vertex 1 0 0\n  vertex 0 1 0")),
       1,
       "2 facets in the file, 1 read: 1 dropped (short vertex line)",
       {"line 11: short vertex line"}},
      {"short vertex line takes the next facet line with it",
       Solid("facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1\n" +
             good),
       1,
       "2 facets in the file, 0 read: 2 dropped (1 short vertex line, 1 skipped after a short "
       "vertex line)",
       {"line 6: short vertex line", "line 7: skipped after a short vertex line"}},
      {"fourth vertex",
       Solid(FacetLines("facet normal 0 0 1", " outer loop",
                        "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n  vertex 1 1 0") +
             good),
       1,
       "2 facets in the file, 1 read: 1 dropped (fourth vertex)",
       {"line 7: fourth vertex"}},
      {"two vertex lines",
       Solid(FacetLines("facet normal 0 0 1", " outer loop", "  vertex 0 0 0\n  vertex 1 0 0") +
             good),
       1,
       "2 facets in the file, 1 read: 1 dropped (missing vertex)",
       {"line 6: missing vertex: 2 vertex lines, then 'endloop' (facet of line 2)"}},
      {"facet line missing",
       Solid(" outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
             " endloop\nendfacet\n" +
             good),
       1,
       "2 facets in the file, 1 read: 1 dropped (facet line missing)",
       {"line 2: facet line missing"}},
      {"endfacet missing right before the next facet: both are lost",
       Solid("facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n"
             " endloop\n" +
             good),
       1,
       "2 facets in the file, 0 read: 2 dropped (1 missing keyword, 1 facet line missing)",
       {"line 8: missing keyword: expected 'endfacet', found 'facet' (facet of line 2)",
        "line 9: facet line missing: its 'facet' line was skipped with the facet before it"}},
      {"outer loop missing",
       Solid(FacetLines("facet normal 0 0 1", " loop") + good),
       1,
       "2 facets in the file, 1 read: 1 dropped (missing keyword)",
       {"line 3: missing keyword: expected 'outer loop', found 'loop' (facet of line 2)"}},
      {"facet after endfacet on one line",
       Solid(FacetLines("facet normal 0 0 1", " outer loop",
                        "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0", " endloop",
                        "endfacet facet normal 0 0 1") +
             " outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n"),
       1,
       "2 facets in the file, 1 read: 1 dropped (facet not at a line start)",
       {"line 8: facet not at a line start"}},
      {"last endfacet without line end",
       Solid(good + FacetLines().substr(0, FacetLines().size() - 1), ""),
       1,
       "2 facets in the file, 1 read: 1 dropped (file ends inside a facet)",
       {"line 15: file ends inside a facet: the last 'endfacet' has no line end or blank"}},
      {"file cut inside a facet",
       Solid(good + "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n", ""),
       1,
       "2 facets in the file, 1 read: 1 dropped (file ends inside a facet)",
       {"line 9: file ends inside a facet"}},
      {"token that is no number",
       Solid(FacetLines("facet normal 0 0 1", " outer loop",
                        "  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 blah")),
       1,
       "1 facet in the file, 1 read",
       {"line 6: not a number: 'blah' is not a number: read as 0"}},
      {"normal with one value",
       Solid(FacetLines("facet normal 1")),
       1,
       "1 facet in the file, 1 read",
       {"line 2: normal not read: 'facet normal' with 1 of 3 values"}},
      {"byte-order mark before solid",
       "\xEF\xBB\xBF" + Solid(good),
       1,
       "1 facet in the file, 0 read: 1 dropped (not recognised)",
       {"file: not recognised: not read as ASCII: it begins with a byte-order mark"}},
      {"ASCII that reads as binary",
       late,
       1,
       std::to_string((late.size() - 84) / 50) + " facets in the file, " +
           std::to_string((late.size() - 84) / 50) + " read",
       {"file: ASCII read as binary: the file is ASCII text with 1 facets"}},
      {"one stray byte after the records",
       binary + "\n",
       1,
       "2 facets in the file, 0 read: 2 dropped (binary size)",
       {"file: binary size: 1 bytes after the last whole record"}},
      {"header count larger than the records",
       BinaryStl({plain, plain}, "", 5),
       1,
       "2 facets in the file, 2 read",
       {"file: header count: the header's count says 5, the file holds 2 whole records"}},
      {"attribute words of two spaces",
       BinaryStl({MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0x2020)}),
       1,
       "1 facet in the file, 1 read",
       {"file: padding attribute words: every attribute word is 0x2020 (two ASCII spaces)"}},
      {"NaN corner",
       BinaryStl({plain, MakeFacet({0, 0, 1}, {nan, 0, 0}, {1, 0, 0}, {0, 1, 0})}),
       1,
       "2 facets in the file, 2 read",
       {"record 2: non-finite value: a corner"}},
      {"normal against the winding",
       BinaryStl({MakeFacet({0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), plain}),
       1,
       "2 facets in the file, 2 read",
       {"record 1: normal against winding"}},
      {"corners that coincide and corners on a line",
       BinaryStl({plain, MakeFacet({0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}),
                  MakeFacet({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0})}),
       1,
       "3 facets in the file, 3 read",
       {"record 2: degenerate facet: two corners coincide",
        "record 3: degenerate facet: the corners lie on one line"}},
  };
  for (CheckCase const& c : cases) {
    // The trace lasts until the end of this pass, so it also covers the expectations inside
    // ExpectCheck.
    SCOPED_TRACE(c.why);
    TempFile stl(c.bytes);
    ExpectCheck(c, RunTool({"check", stl.Path()}));
  }
}

// The plug-in's facets of a file, as the producer's read gives them.
std::vector<float> PluginFacets(std::string const& path) {
  // Calls the reader in this process instead of through the tool. The result is therefore
  // independent of how check words or prints its findings.
  Orvex::Stl::StlHeaderInfo header;
  Orvex::Stl::FacetChunkList chunks;
  Orvex::Stl::ColorWordChunkList words;
  std::uint64_t count = 0;
  Orvex::Stl::ReadStlFacets(Orvex::UTF16String(OrvexTest::Widen(path)), header, chunks, count,
                            words, true, true, Orvex::Stl::DefaultWindowSize());
  // Twelve floats per facet in file order: index 0 to 2 is the normal and index 3 the x of the
  // first corner, which the end of the test below relies on.
  std::vector<float> facets;
  // The chunks are joined in list order, so an index into the result does not depend on where the
  // reader split the facets.
  for (Orvex::Stl::FacetChunk const& chunk : chunks)
    facets.insert(facets.end(), chunk->begin(), chunk->end());
  return facets;
}

// Compares floats by representation: with == a NaN would not equal itself, and 0 and -0 would
// count as the same value. The memcpy is the defined way to get at the bits; a pointer cast would
// break the aliasing rules.
std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Text that reads as ASCII facets without a "solid" line first, padded with
// spaces before its last line end to a binary size, or to one byte past it.
std::string UnheadedText(std::string const& firstLine, bool hasBinarySize) {
  // An empty firstLine is allowed and makes the text begin with 'facet'. The first facet then ends
  // at byte 94, well within the first 1000 bytes, so what sets these texts apart is the lack of
  // 'solid' and not a late facet.
  std::string text = firstLine;
  for (int k = 0; k < 12; ++k)
    text += FacetLines();
  // The 1 added to the size stands for the final line end. Without a first line, 12·94 = 1128
  // bytes give 1129 - 84 = 1045, which leaves 45, so 5 spaces make the size 1134 = 84 + 50·21.
  // With the comment line it is 1147 + 36 + 1 = 1184, or 22 records, and 1185 when hasBinarySize
  // is false. The subtraction is unsigned, and the twelve facets keep the size above 84.
  std::size_t const pad = (50 - (text.size() + 1 - 84) % 50) % 50 + (hasBinarySize ? 0 : 1);
  return text + std::string(pad, ' ') + "\n";
}

// What check says is what the plug-in read: each case where a second copy
// of the reader's rules told users otherwise.
TEST_F(CheckTest, SaysWhatThePluginRead) {
  std::string const good = FacetLines();
  // The digits lie just above the midpoint of two neighbouring floats, 4.07767344 and 4.07767391.
  // Rounding to the nearest would give the upper one; the row expects the lower one, so a
  // different conversion in check would show. The final 'x' makes the token not wholly a number,
  // and its length makes check print the first 40 characters and "...".
  std::string const longToken = "4.07767367362976074218750000000000000000000001e0x";
  // As arithmetic this is 10^399 · 10^-400 = 0.1, but 10^399 is beyond the range of float and
  // double. The expected value is infinity, so check has to report a non-finite corner here and
  // not a corner at 0.1.
  std::string const hugeMantissa = "1" + std::string(399, '0') + "e-400";
  std::string const commented = UnheadedText("# exported by hand\n", true);
  std::string const unheaded = UnheadedText("", true);
  std::string const commentedOddSize = UnheadedText("# exported by hand\n", false);
  // The number of 50-byte records a text's size amounts to, which is what the summary counts when
  // text is read as binary: 1134 bytes give 21, although the text holds 12 facets.
  auto records = [](std::string const& text) { return std::to_string((text.size() - 84) / 50); };
  // The first two rows are used again by index after the loop, so new rows belong below them.
  const CheckCase cases[] = {
      {"a long mantissa, an exponent and a stray letter: the value the grammar gives",
       Solid(FacetLines("facet normal 0 0 1", " outer loop",
                        "  vertex " + longToken + " 0 0\n  vertex 1 0 0\n  vertex 0 1 0")),
       1,
       "1 facet in the file, 1 read",
       {"line 4: not a number: '" + longToken.substr(0, 40) +
        "...' is not wholly a number: read as 4.07767344"}},
      {"a 400-digit mantissa reads as infinity",
       Solid(FacetLines("facet normal 0 0 1", " outer loop",
                        "  vertex " + hugeMantissa + " 0 0\n  vertex 1 0 0\n  vertex 0 1 0")),
       1,
       "1 facet in the file, 1 read",
       {"line 2: non-finite value: a corner has a NaN or infinite coordinate"}},
      {"a comment before the facets, at a binary size",
       commented,
       1,
       records(commented) + " facets in the file, " + records(commented) + " read",
       {"file: ASCII read as binary: the file is ASCII text with 12 facets, but it does not begin "
        "with 'solid'; its size, 84 + 50·" +
        records(commented) + ", makes it read as binary"}},
      {"no solid line, at a binary size",
       unheaded,
       1,
       records(unheaded) + " facets in the file, " + records(unheaded) + " read",
       {"file: ASCII read as binary: the file is ASCII text with 12 facets"}},
      {"a comment before the facets, at another size",
       commentedOddSize,
       1,
       "12 facets in the file, 0 read: 12 dropped (not recognised)",
       {"not an STL file: it does not begin with 'solid', and its size " +
            std::to_string(commentedOddSize.size()) + " is not 84 + 50·n",
        "file: not recognised: not read as ASCII: it does not begin with 'solid'; 12 well-formed "
        "facets are lost"}},
      {"bare facet lines are no facets",
       Solid(good + "facet\nfacet\nfacet\nfacet\n"),
       1,
       "1 facet in the file, 1 read",
       {"line 10: missing keyword: expected 'outer loop', found 'facet' (facet of line 9)"}},
      {"bare facet lines in upper case are no facets either",
       Solid(good + "FACET\nFACET\nFACET\nFACET\n"),
       1,
       "1 facet in the file, 1 read",
       {"line 9: keyword case: 'FACET' instead of 'facet'"}},
  };
  for (CheckCase const& c : cases) {
    SCOPED_TRACE(c.why);
    TempFile stl(c.bytes);
    // Kept in a variable because the output is first judged as a whole and then searched for the
    // values printed in it.
    ProcessResult const result = RunTool({"check", stl.Path()});
    ExpectCheck(c, result);
    // Every value check prints is the plug-in's, bit for bit.
    std::vector<float> const facets = PluginFacets(stl.Path());
    // The common end of "is not a number: read as" and "is not wholly a number: read as", so one
    // search finds both wordings.
    std::string const readAs = "a number: read as ";
    // Starting again at at + 1 moves past the match just handled; starting at the same place would
    // find it for ever. Rows without such a finding skip the loop.
    for (std::size_t at = result.out.find(readAs); at != std::string::npos;
         at = result.out.find(readAs, at + 1)) {
      // strtof stops at the first character that cannot belong to the number, so the rest of the
      // output does no harm. Nine significant digits, as in 4.07767344, are enough to get the same
      // float back.
      float const printed = std::strtof(result.out.c_str() + at + readAs.size(), nullptr);
      // Looks among the normals and corners of the whole file, since the finding names a line and
      // not an index. Bits makes this an exact match with no tolerance.
      bool const isAValueRead = std::find_if(facets.begin(), facets.end(), [&](float value) {
                                  return Bits(value) == Bits(printed);
                                }) != facets.end();
      EXPECT_TRUE(isAValueRead) << result.out.substr(at, 40);
    }
  }
  // Pins the value itself, which the loop does not do for this row: its finding prints no number.
  TempFile infinite(cases[1].bytes);
  // Has to be an ASSERT, because the next line reads index 3 and an empty result would make that
  // an access out of range.
  ASSERT_EQ(PluginFacets(infinite.Path()).size(), 12u);
  EXPECT_EQ(PluginFacets(infinite.Path())[3], std::numeric_limits<float>::infinity());
  TempFile stray(cases[0].bytes);
  // 4.07767344f is the lower of the two neighbouring floats, so rounding the token to the nearest
  // float would fail here.
  EXPECT_EQ(Bits(PluginFacets(stray.Path())[3]), Bits(4.07767344f));
}

// A name the producer cannot take gets the reason and status the other
// commands give it, not a report of a file read as empty.
TEST_F(CheckTest, ANameThatIsNotUtf8FailsAsTheOtherCommandsDo) {
  OrvexTest::TempDir dir;
  // The byte 0xFF never occurs in UTF-8. The hex escape ends at the dot because a dot is no hex
  // digit; a letter from a to f there would become part of the escape.
  std::string const path = dir.Path() + "/box\xff.stl";
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // tool starts. The content is one good facet, which leaves the name as the only reason to fail.
  std::ofstream(path, std::ios::binary) << Solid(FacetLines());
  ProcessResult const check = RunTool({"check", path});
  // dump serves as the yardstick: status and message are compared with what it gives for the same
  // path, besides the fixed text.
  ProcessResult const dump = RunTool({"dump", path});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.exitCode, dump.exitCode);
  EXPECT_EQ(check.out, "");
  // The byte that is not UTF-8 reaches the terminal escaped.
  EXPECT_EQ(check.err, "orvex-stl: " + dir.Path() +
                           "/box\\xff.stl: the file name is not valid UTF-8, and the producer "
                           "takes UTF-8 names only\n");
  EXPECT_EQ(check.err, dump.err);
}

TEST_F(CheckTest, JsonCarriesTheCountsAndEveryFinding) {
  TempFile stl(Solid(FacetLines() + FacetLines("FACET NORMAL 0 0 1")));
  ProcessResult result = RunTool({"check", "--json", stl.Path()});
  EXPECT_EQ(result.exitCode, 1);
  // The fields are compared as they stand in the JSON text, so a string keeps its quotes and a
  // number has none.
  EXPECT_EQ(JsonField(result.out, "format"), "\"ascii\"");
  EXPECT_EQ(JsonField(result.out, "facetsInFile"), "2");
  EXPECT_EQ(JsonField(result.out, "facetsRead"), "1");
  // The rule is spelt with a hyphen here and with a space in the text report. Both searches match
  // raw text, so the order of the keys and the spaces between them count as well.
  EXPECT_NE(result.out.find("\"dropped\": {\"keyword-case\": 1}"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("{\"rule\": \"keyword-case\", \"line\": 9, \"dropped\": 1, \"detail\": "
                            "\"'FACET' instead of 'facet'\"}"),
            std::string::npos)
      << result.out;
}

// check reads the file as the plug-in does: the detection rows the reader
// and the producer run, each with the format and the facets read.
TEST_F(CheckTest, ReadsEachFileInTheFormatThePluginDetects) {
  // The rows come from a shared table, so a detection case added there is also run through check.
  // The exit status is not compared for rows with content; format and facet count are.
  for (OrvexTest::DetectionCase const& row : OrvexTest::DetectionCases()) {
    SCOPED_TRACE(row.name);
    TempFile stl(row.bytes);
    ProcessResult const result = RunTool({"check", "--json", stl.Path()});
    // An empty file yields no JSON at all, so there are no fields to look up and the row ends
    // here.
    if (row.bytes.empty()) { // refused before anything is read
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.out, "");
      continue;
    }
    // A row detected as neither ASCII nor binary must be reported as "unknown".
    char const* const format = row.format == OrvexTest::DetectedAs::Ascii    ? "\"ascii\""
                               : row.format == OrvexTest::DetectedAs::Binary ? "\"binary\""
                                                                             : "\"unknown\"";
    EXPECT_EQ(JsonField(result.out, "format"), format) << result.out;
    EXPECT_EQ(JsonField(result.out, "facetsRead"), std::to_string(row.facets)) << result.out;
  }
}

TEST_F(CheckTest, AFileThatCannotBeOpenedFailsWithItsReason) {
  OrvexTest::TempDir dir;
  // The name is never created in the temporary folder. The system's own reason is expected after
  // the path, and nothing on standard output.
  ProcessResult result = RunTool({"check", dir.Path() + "/absent.stl"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "orvex-stl: " + dir.Path() + "/absent.stl: No such file or directory\n");
}

// The corpus files whose facets the rules drop or change, and a clean one.
TEST_F(CheckTest, NamesWhatTheCorpusFilesLose) {
  // ReadFileBytes throws on a missing file: a checkout without the corpus skips.
  if (!std::ifstream(std::string(ORVEX_CORPUS_DIR) + "/MANIFEST.tsv"))
    GTEST_SKIP() << "no corpus at " ORVEX_CORPUS_DIR;
  // The path takes the place of why and bytes, which is why the two leading strings of each
  // expected value are empty.
  struct CorpusCheck {
    const char* path;
    CheckCase expected;
  };
  const CorpusCheck files[] = {
      {"numpy-stl/stl_ascii/HalfDonut.stl",
       {"",
        "",
        1,
        "288 facets in the file, 286 read: 2 dropped (keyword case)",
        {"line 2009: keyword case: 'ENDLOOP' instead of 'endloop' (facet of line 2004)",
         "line 2011: keyword case: 'FACET' instead of 'facet'"}}},
      {"openscad/toomanyvertices.stl",
       {"",
        "",
        1,
        "13 facets in the file, 12 read: 1 dropped (fourth vertex)",
        {"line 91: fourth vertex: a fourth vertex line (facet of line 86)"}}},
      {"stl_reader/missing_begin_face.stl",
       {"",
        "",
        1,
        "2 facets in the file, 1 read: 1 dropped (facet line missing)",
        {"line 2: facet line missing"}}},
      {"openscad/invalidvertex.stl",
       {"",
        "",
        1,
        "14 facets in the file, 14 read",
        {"line 89: not a number: 'blah' is not a number: read as 0"}}},
      {"numpy-stl/stl_binary/HalfDonut.stl",
       {"",
        "",
        1,
        "288 facets in the file, 0 read: 288 dropped (binary size)",
        {"not an STL file: size 14485 is not 84 + 50·n and no ASCII facet ends within the first "
         "1000 bytes",
         "file: binary size: 1 bytes after the last whole record: its size 14485 is not 84 + 50·n, "
         "so no record is read; a size-tolerant reader would see 288 records"}}},
      {"assimp/Wuson.stl",
       {"",
        "",
        1,
        "3732 facets in the file, 3732 read",
        {"file: padding attribute words: every attribute word is 0x2020"}}},
      {"trimesh/multibody.stl", {"", "", 0, "32 facets in the file, 32 read", {"nothing found"}}},
  };
  // The tool gets the corpus path itself and not a copy, so the findings describe the files as
  // they lie on disk.
  for (CorpusCheck const& file : files) {
    SCOPED_TRACE(file.path);
    ExpectCheck(file.expected, RunTool({"check", std::string(ORVEX_CORPUS_DIR) + "/" + file.path}));
  }
}

} // namespace
} // namespace OrvexToolTest
