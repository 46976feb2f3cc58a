// ParseNumber and ReadNumber against a plain reference form of the number
// grammar: every digit folded in as mantissa * 10 + d in double precision,
// the decimal exponent applied by binary powering. Whatever shortcuts ParseNumber takes,
// it must give the same float, bit for bit, on every token.

#include "reader/ByteCursor.h"
#include "reader/NumberParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

float ReferenceParseNumber(std::string const& token) {
  std::size_t p = 0;
  std::size_t const end = token.size();
  bool isNegative = false;
  if (p != end && (token[p] == '+' || token[p] == '-')) {
    isNegative = token[p] == '-';
    ++p;
  }
  double mantissa = 0.0;
  bool sawDigit = false;
  std::int64_t fractionDigits = 0;
  for (; p != end && IsDigit(token[p]); ++p) {
    mantissa = mantissa * 10.0 + (token[p] - '0');
    sawDigit = true;
  }
  if (p != end && token[p] == '.') {
    for (++p; p != end && IsDigit(token[p]); ++p) {
      mantissa = mantissa * 10.0 + (token[p] - '0');
      ++fractionDigits;
      sawDigit = true;
    }
  }
  if (!sawDigit)
    return 0.0f;
  if (isNegative)
    mantissa = -mantissa;
  std::int64_t exponent = 0;
  bool isExponentNegative = false;
  if (p != end && (token[p] == 'e' || token[p] == 'E')) {
    ++p;
    if (p != end && (token[p] == '+' || token[p] == '-')) {
      isExponentNegative = token[p] == '-';
      ++p;
    }
    // Saturating at the 32-bit limit: far past the cut-off either way.
    for (; p != end && IsDigit(token[p]); ++p)
      exponent = std::min<std::int64_t>(exponent * 10 + (token[p] - '0'), INT32_MAX);
  }
  std::int64_t const decimalExponent = (isExponentNegative ? -exponent : exponent) - fractionDigits;
  if (decimalExponent < -1021 || decimalExponent > 1024)
    return 3.4028235e38f;
  bool const isScaleUp = decimalExponent > 0;
  std::uint32_t n = static_cast<std::uint32_t>(isScaleUp ? decimalExponent : -decimalExponent);
  double power = 10.0;
  for (; n != 0; n >>= 1) {
    if (n & 1u)
      mantissa = isScaleUp ? mantissa * power : mantissa / power;
    power *= power;
  }
  if (std::isnan(mantissa))
    return isNegative ? -0.0f : 0.0f;
  if (std::fabs(mantissa) >= 0x1.ffffffp127)
    return mantissa > 0 ? std::numeric_limits<float>::infinity()
                        : -std::numeric_limits<float>::infinity();
  return static_cast<float>(mantissa);
}

std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Random tokens of the grammar's shapes, weighted towards the lengths where
// an integer mantissa stops being exact (15 to 20 digits), with stray signs,
// points, exponent marks and trailing garbage.
class TokenGenerator {
public:
  explicit TokenGenerator(std::uint64_t seed) : random_(seed) {}

  std::string Next() {
    std::string token;
    if (Chance(40))
      token += Chance(50) ? '-' : '+';
    int const totalDigits = Chance(50) ? Pick(14, 20) : Pick(0, 40);
    int const integerDigits = Pick(0, totalDigits);
    AppendDigits(token, integerDigits);
    if (Chance(80)) {
      token += '.';
      AppendDigits(token, totalDigits - integerDigits);
    }
    if (Chance(60)) {
      token += Chance(50) ? 'e' : 'E';
      if (Chance(70))
        token += Chance(50) ? '-' : '+';
      AppendDigits(token, Chance(95) ? Pick(0, 3) : Pick(4, 12));
    }
    if (Chance(5))
      token += "x.1e5"[Pick(0, 4)];
    return token;
  }

private:
  bool Chance(int percent) { return Pick(0, 99) < percent; }
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  void AppendDigits(std::string& token, int count) {
    // Runs of nines and zeros carry rounding at every length.
    int const style = Pick(0, 9);
    for (int i = 0; i < count; ++i)
      token += style == 0 ? '9' : style == 1 ? '0' : static_cast<char>('0' + Pick(0, 9));
  }
  std::mt19937_64 random_;
};

TEST(NumberDifferential, RandomTokensMatchTheReference) {
  TokenGenerator generator(20261222);
  int mismatches = 0;
  for (int i = 0; i < 2000000 && mismatches < 10; ++i) {
    std::string const token = generator.Next();
    float const fast =
        Orvex::Stl::ParseNumber(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
    float const reference = ReferenceParseNumber(token);
    if (Bits(fast) != Bits(reference)) {
      ++mismatches;
      ADD_FAILURE() << "token '" << token << "': " << fast << " instead of " << reference;
    }
  }
}

TEST(NumberDifferential, PrintedFloatsMatchTheReference) {
  // What exporters write: every float pattern's magnitude range, as "%e",
  // "%.9g" and "%.17g".
  std::mt19937_64 random(7);
  const char* const formats[] = {"%e", "%.9g", "%.17g", "%.3f"};
  int mismatches = 0;
  for (int i = 0; i < 1000000 && mismatches < 10; ++i) {
    std::uint32_t const bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value))
      continue;
    char text[512];
    int const length = std::snprintf(text, sizeof text, formats[i % 4], static_cast<double>(value));
    std::string const token(text, static_cast<std::size_t>(length));
    float const fast =
        Orvex::Stl::ParseNumber(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
    float const reference = ReferenceParseNumber(token);
    if (Bits(fast) != Bits(reference)) {
      ++mismatches;
      ADD_FAILURE() << "token '" << token << "': " << fast << " instead of " << reference;
    }
  }
}

TEST(NumberDifferential, TokensNextToAFloatRoundingBoundary) {
  // Quotients within a few double ulps of the midpoint between two floats:
  // 10^64 taken as the correctly rounded constant instead of 10^32 squared
  // gives the other float for each of them.
  const char* const tokens[] = {
      "40776736736297615834315056912364792513963133298535733960898510848e-64",
      "47009265136718755324380356693220121053753513056352137701607272873984e-64",
      "1099874458312988524770802395878203448101023565917379696712931606528e-64",
  };
  for (std::string const token : tokens) {
    float const fast =
        Orvex::Stl::ParseNumber(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
    EXPECT_EQ(Bits(fast), Bits(ReferenceParseNumber(token))) << token;
  }
}

// The reference ReadNumber: skip blanks, take the token up to its
// delimiter, parse it, move past it.
bool ReferenceReadNumber(Orvex::Stl::ByteCursor& cursor, float& value) {
  cursor.SkipBlanks();
  std::uint64_t const length = cursor.TokenLength();
  if (length == 0)
    return false;
  value = ReferenceParseNumber(std::string(reinterpret_cast<const char*>(cursor.data), length));
  cursor.Advance(length);
  return true;
}

TEST(NumberDifferential, ReadNumberMatchesTheReferenceAtEveryWindowEnd) {
  // Short runs of tokens, blanks and line ends, read in every length from the
  // front, each in an allocation of exactly that size: a token cut by the
  // window's end, or one at its very end without a delimiter, is no number.
  TokenGenerator generator(42);
  std::mt19937_64 random(43);
  const char* const separators[] = {" ", "\t", "  ", "\r\n", "\n", "\r", ""};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int part = 0; part < 3; ++part) {
      text += separators[random() % 7];
      text += random() % 8 == 0 ? std::string("vertex") : generator.Next();
    }
    text += separators[random() % 7];
    for (std::size_t length = 0; length <= text.size(); ++length) {
      std::vector<std::uint8_t> const window(text.begin(), text.begin() + length);
      Orvex::Stl::ByteCursor fast(window.data(), window.size());
      Orvex::Stl::ByteCursor reference = fast;
      float fastValue = -1.0f, referenceValue = -1.0f;
      bool const fastRead = Orvex::Stl::ReadNumber(fast, fastValue);
      bool const referenceRead = ReferenceReadNumber(reference, referenceValue);
      ASSERT_EQ(fastRead, referenceRead) << "'" << text.substr(0, length) << "'";
      ASSERT_EQ(Bits(fastValue), Bits(referenceValue)) << "'" << text.substr(0, length) << "'";
      ASSERT_EQ(fast.data, reference.data) << "'" << text.substr(0, length) << "'";
      ASSERT_EQ(fast.available, reference.available) << "'" << text.substr(0, length) << "'";
    }
  }
}

} // namespace
