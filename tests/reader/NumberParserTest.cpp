/*
 * Feeds fixed byte strings to ParseNumber and ReadNumber and compares the results with values
 * known in advance. One table of tokens serves two tests, run under the current locale and again
 * under one with a decimal comma, so both must give the same floats. Parsed values are compared by
 * their bits, which tells -0 from +0. The ReadNumber cases also check how far the cursor has
 * moved.
 */
#include "reader/NumberParser.h"

#include "tests/reader/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using OrvexTest::FloatBits;

// The largest finite float, so a cut-off result has the same bits as a parsed "3.4028235e38"; it
// stays positive even for "-1e2000".
const float kCutOff = 3.4028235e38f;
const float kInf = std::numeric_limits<float>::infinity();

struct NumberCase {
  std::string token;
  float value;
  const char* why;
};

std::vector<NumberCase> NumberCases() {
  // With "e-1000" the exponent is still inside the -1021 limit, so the division takes place:
  // 10^1000 overflows a double too, and infinity over infinity has to end as a signed zero.
  const std::string manyNines(400, '9'); // overflows the double mantissa to infinity
  return {
      {"1.5e3", 1500.0f, "fraction and exponent"},
      {"-0.25", -0.25f, "negative fraction"},
      {"+2", 2.0f, "explicit plus"},
      {"5.", 5.0f, "point without fraction digits"},
      {".5", 0.5f, "fraction without integer digits"},
      {"1E", 1.0f, "exponent mark without digits"},
      {"1.5abc", 1.5f, "trailing letters ignored"},
      {"1.5.3", 1.5f, "second point ends the number"},
      {"1,5", 1.0f, "comma is not a decimal separator"},
      {"abc", 0.0f, "no digit at all"},
      {"1e-2000", kCutOff, "exponent below -1021 gives the cut-off, positive"},
      {"-1e2000", kCutOff, "exponent above 1024 gives the cut-off, positive"},
      {"1e39", kInf, "beyond the float range"},
      {"-1e39", -kInf, "beyond the float range, negative"},
      {"1e-50", 0.0f, "underflows to +0"},
      {"-1e-50", -0.0f, "underflows to -0"},
      {"-0", -0.0f, "negative zero kept"},
      {"-", 0.0f, "sign alone"},
      {"-abc", 0.0f, "no digit gives +0 whatever the sign"},
      {"1.5e+3", 1500.0f, "explicit exponent plus"},
      {"25e-2", 0.25f, "negative exponent"},
      {"1e0100", kInf, "leading zero in the exponent"},
      {"3.4028235e38", kCutOff, "largest float"},
      {"1e99999999999", kCutOff, "exponent past 32 bits saturates"},
      {"1e-99999999999", kCutOff, "negative exponent past 32 bits saturates"},
      {"0e512", 0.0f, "0 times infinity would be NaN"},
      {"-0e1000", -0.0f, "NaN mended to zero with the token's sign"},
      {manyNines + "e-1000", 0.0f, "infinity over infinity would be NaN"},
      {"-" + manyNines + "e-1000", -0.0f, "the same, negative"},
      {manyNines, kInf, "huge mantissa without exponent"},
  };
}

void ExpectTable() {
  for (NumberCase const& row : NumberCases()) {
    auto bytes = reinterpret_cast<const std::uint8_t*>(row.token.data());
    float value = Orvex::Stl::ParseNumber(bytes, row.token.size());
    // Comparing floats with == would let -0 pass for +0. The message shows at most 20 characters,
    // which keeps the 400-digit tokens readable.
    EXPECT_EQ(FloatBits(value), FloatBits(row.value))
        << row.token.substr(0, 20) << " (" << row.why << "): got " << value;
  }
}

TEST(ParseNumber, GivesTheGrammarsValues) { ExpectTable(); }

TEST(ParseNumber, IgnoresTheProcessLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  const char* chosen = nullptr;
  // A locale counts only if it can be set and its decimal point really is a comma.
  for (const char* name : commaLocales)
    if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
      chosen = name;
      break;
    }
  if (chosen == nullptr) {
    // The loop may have set a locale whose decimal point is no comma, so "C" is put back before
    // the skip leaves the test.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  ExpectTable();
  // The locale belongs to the whole process: left in place, it would make strtof in the next test
  // stop at the point and read "0.1" as 0.
  std::setlocale(LC_ALL, "C");
}

TEST(ParseNumber, MatchesCorrectRoundingOnOrdinaryValues) {
  // Short decimals as exporters write them come out correctly rounded.
  const char* tokens[] = {"0.1", "-12.375", "1.23456789", "6.02214076e23", "1e-10", "65504"};
  for (const char* token : tokens) {
    std::string text(token);
    float value =
        Orvex::Stl::ParseNumber(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(FloatBits(value), FloatBits(std::strtof(token, nullptr))) << token;
  }
}

struct ReadCase {
  std::string bytes;
  bool isRead;
  float value;
  // For "  1.5 2", two blanks and three token bytes of seven are consumed, leaving 2; for " 7"
  // only the blank is, leaving 1.
  std::size_t bytesLeft; // after the call
  const char* why;
};

TEST(ReadNumber, ReadsOneDelimitedToken) {
  const ReadCase cases[] = {
      {"  1.5 2", true, 1.5f, 2, "blanks skipped, stops after the token"},
      {"\t-3\n", true, -3.0f, 1, "tab, then a token ended by LF"},
      {"x\r", true, 0.0f, 1, "a non-number token still reads, as 0"},
      {"  \n4 ", false, 0.0f, 3, "on a line end: no token, cursor after the blanks"},
      {" 7", false, 0.0f, 1, "token runs to the end of the bytes"},
      {"", false, 0.0f, 0, "no bytes"},
  };
  for (ReadCase const& row : cases) {
    Orvex::Stl::ByteCursor cursor(reinterpret_cast<const std::uint8_t*>(row.bytes.data()),
                                  row.bytes.size());
    float value = 0.0f;
    EXPECT_EQ(Orvex::Stl::ReadNumber(cursor, value), row.isRead) << row.why;
    EXPECT_EQ(value, row.value) << row.why;
    EXPECT_EQ(cursor.available, row.bytesLeft) << row.why;
    // This holds for the row without bytes too, where available is 0, so IsEmpty does not simply
    // mean that nothing is left to read.
    EXPECT_FALSE(cursor.IsEmpty()) << row.why;
  }
}

} // namespace
