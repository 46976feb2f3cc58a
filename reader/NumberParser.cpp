#include "reader/NumberParser.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvex::Stl {

namespace {

constexpr float kCutOffValue = 3.4028235e38f; // largest finite float, bits 0x7F7FFFFF

// Doubles from here on round to an infinity as floats: FLT_MAX plus half of
// its unit in the last place, where the tie goes to the even neighbour.
constexpr double kFloatOverflowThreshold = 0x1.ffffffp127;

// Digits that an integer mantissa holds exactly in a double at every step.
constexpr int kExactDigits = 15;

// The cut-off of the decimal exponent: the range of a double's binary
// exponent (-1021 to 1024), applied to the decimal one.
constexpr std::int64_t kLowestDecimalExponent = std::numeric_limits<double>::min_exponent;
constexpr std::int64_t kHighestDecimalExponent = std::numeric_limits<double>::max_exponent;

// Powers 10^(2^k) for k below this: enough for any exponent within the
// cut-off.
constexpr unsigned kPowerCount = 11;
static_assert((std::int64_t(1) << kPowerCount) > -kLowestDecimalExponent &&
                  (std::int64_t(1) << kPowerCount) > kHighestDecimalExponent,
              "the powers cover every exponent within the cut-off");

// Only a power below this is squared: its square stays finite (1e154 squared
// is below the largest double, about 1.8e308), as a constant expression must.
constexpr double kSquaringLimit = 1e154;

inline bool IsDigit(std::uint8_t c) { return static_cast<unsigned>(c - '0') < 10u; }

inline bool IsDelimiter(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Rounds to the nearest float, out-of-range values to an infinity; spelt
// out because converting an out-of-range double is undefined in C++.
inline float ToNearestFloat(double value) {
  if (value >= kFloatOverflowThreshold)
    return std::numeric_limits<float>::infinity();
  if (value <= -kFloatOverflowThreshold)
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// 10^(2^k) as the binary powering forms it, each square rounded to double:
// the same constants, in the same order, as squaring 10 again per bit.
struct PowersOfTen {
  double values[kPowerCount];
  constexpr PowersOfTen() : values() {
    double power = 10.0;
    for (double& value : values) {
      value = power;
      // 10^512 and above overflow to infinity, as the squaring gives them.
      power = power < kSquaringLimit ? power * power : std::numeric_limits<double>::infinity();
    }
  }
};
constexpr PowersOfTen kPowers;

// A token read up to its scaling: either a value already known (no digit,
// or an exponent past the cut-off), or a signed mantissa and the decimal
// exponent still to apply.
struct DecimalNumber {
  double mantissa;
  std::int32_t decimalExponent;
  bool isNegative;
  bool isKnown;
  float knownValue;
};

// Reads the grammar from p, never at or past end; stop receives the first
// byte not taken. No delimiter is part of the grammar, so over a token this
// stops inside it or at its end.
inline DecimalNumber ScanPrefix(const std::uint8_t* p, const std::uint8_t* const end,
                                const std::uint8_t*& stop) {
  const std::uint8_t* const tokenStart = p;
  bool isNegative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    isNegative = *p == '-';
    ++p;
  }

  // The first 15 digits are folded into an integer: every partial value
  // stays below 10^15 < 2^53, so each double step mantissa * 10 + d would be
  // exact and gives the same number. Later digits take the double steps.
  std::uint64_t leading = 0;
  int leadingDigits = 0;
  double mantissa = 0.0;
  auto foldDigit = [&](unsigned digit) {
    if (leadingDigits < kExactDigits) {
      leading = leading * 10 + digit;
      if (++leadingDigits == kExactDigits)
        mantissa = static_cast<double>(leading);
    } else {
      mantissa = mantissa * 10.0 + static_cast<double>(digit);
    }
  };
  const std::uint8_t* const integerStart = p;
  for (; p != end && IsDigit(*p); ++p)
    foldDigit(static_cast<unsigned>(*p - '0'));
  bool sawDigit = p != integerStart;
  std::int64_t fractionDigits = 0;
  if (p != end && *p == '.') {
    const std::uint8_t* const fractionStart = ++p;
    for (; p != end && IsDigit(*p); ++p)
      foldDigit(static_cast<unsigned>(*p - '0'));
    fractionDigits = p - fractionStart;
    sawDigit = sawDigit || fractionDigits != 0;
  }
  if (leadingDigits < kExactDigits)
    mantissa = static_cast<double>(leading);
  if (!sawDigit) {
    stop = tokenStart; // nothing of the token is a number
    return DecimalNumber{0.0, 0, false, true, 0.0f};
  }
  if (isNegative)
    mantissa = -mantissa;

  std::int32_t exponent = 0;
  bool isExponentNegative = false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) {
      isExponentNegative = *p == '-';
      ++p;
    }
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (; p != end && IsDigit(*p); ++p) {
      std::int32_t d = *p - '0';
      // Saturates instead of overflowing; any saturated value is far past
      // the cut-off below.
      exponent = exponent > (kMax - d) / 10 ? kMax : exponent * 10 + d;
    }
  }
  stop = p;

  std::int64_t decimalExponent =
      (isExponentNegative ? -static_cast<std::int64_t>(exponent) : exponent) - fractionDigits;
  if (decimalExponent < kLowestDecimalExponent || decimalExponent > kHighestDecimalExponent)
    return DecimalNumber{0.0, 0, isNegative, true, kCutOffValue};
  return DecimalNumber{mantissa, static_cast<std::int32_t>(decimalExponent), isNegative, false,
                       0.0f};
}

// Applies the decimal exponent by binary powering and rounds to float.
inline float ScaleNumber(DecimalNumber const& number) {
  if (number.isKnown)
    return number.knownValue;
  double mantissa = number.mantissa;
  bool const isScaleUp = number.decimalExponent > 0;
  std::uint32_t n =
      static_cast<std::uint32_t>(isScaleUp ? number.decimalExponent : -number.decimalExponent);
  for (unsigned k = 0; n != 0; n >>= 1, ++k) {
    if (n & 1u)
      mantissa = isScaleUp ? mantissa * kPowers.values[k] : mantissa / kPowers.values[k];
  }
  // 0 * inf or inf / inf: a number token never reads as NaN.
  if (std::isnan(mantissa))
    return number.isNegative ? -0.0f : 0.0f;
  return ToNearestFloat(mantissa);
}

// Skips blanks and scans the token there. False, with the cursor past the
// blanks, when there is no token; otherwise the cursor moves past it.
inline bool ScanToken(ByteCursor& cursor, DecimalNumber& number) {
  cursor.SkipBlanks();
  if (cursor.available == 0 || IsDelimiter(*cursor.data))
    return false;
  // One pass: the grammar stops inside the token or at its delimiter; only
  // what it did not take is scanned for the delimiter.
  const std::uint8_t* const end = cursor.data + cursor.available;
  const std::uint8_t* stop = nullptr;
  number = ScanPrefix(cursor.data, end, stop);
  while (stop != end && !IsDelimiter(*stop))
    ++stop;
  if (stop == end)
    return false; // the token runs to the end of the bytes: no number here
  cursor.Advance(static_cast<std::uint64_t>(stop - cursor.data));
  return true;
}

} // namespace

float ParseNumber(const std::uint8_t* token, std::uint64_t length) {
  const std::uint8_t* stop = nullptr;
  return ScaleNumber(ScanPrefix(token, token + length, stop));
}

float ParseNumber(const std::uint8_t* token, std::uint64_t length, std::uint64_t& usedLength) {
  const std::uint8_t* stop = nullptr;
  float const value = ScaleNumber(ScanPrefix(token, token + length, stop));
  usedLength = static_cast<std::uint64_t>(stop - token);
  return value;
}

bool ReadNumber(ByteCursor& cursor, float& value) {
  DecimalNumber number;
  if (!ScanToken(cursor, number))
    return false;
  value = ScaleNumber(number);
  return true;
}

} // namespace Orvex::Stl
