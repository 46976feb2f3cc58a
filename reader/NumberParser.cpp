#include "reader/NumberParser.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvex {

namespace {

constexpr float kCutOffValue = 3.4028235e38f; // largest finite float, bits 0x7F7FFFFF

// Doubles from here on round to an infinity as floats: FLT_MAX plus half of
// its unit in the last place, where the tie goes to the even neighbour.
constexpr double kFloatOverflowThreshold = 0x1.ffffffp127;

inline bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Rounds to the nearest float, out-of-range values to an infinity; spelt
// out because converting an out-of-range double is undefined in C++.
inline float ToNearestFloat(double value) {
  if (value >= kFloatOverflowThreshold)
    return std::numeric_limits<float>::infinity();
  if (value <= -kFloatOverflowThreshold)
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

} // namespace

float ParseNumber(const std::uint8_t* token, std::uint64_t length) {
  const std::uint8_t* p = token;
  const std::uint8_t* const end = token + length;

  bool isNegative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    isNegative = *p == '-';
    ++p;
  }

  double mantissa = 0.0;
  bool sawDigit = false;
  for (; p != end && IsDigit(*p); ++p) {
    mantissa = mantissa * 10.0 + static_cast<double>(*p - '0');
    sawDigit = true;
  }
  std::int64_t fractionDigits = 0;
  if (p != end && *p == '.') {
    for (++p; p != end && IsDigit(*p); ++p) {
      mantissa = mantissa * 10.0 + static_cast<double>(*p - '0');
      ++fractionDigits;
      sawDigit = true;
    }
  }
  if (!sawDigit)
    return 0.0f;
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

  std::int64_t decimalExponent =
      (isExponentNegative ? -static_cast<std::int64_t>(exponent) : exponent) - fractionDigits;
  if (decimalExponent < -1021 || decimalExponent > 1024)
    return kCutOffValue;

  bool isScaleUp = decimalExponent > 0;
  std::uint32_t n = static_cast<std::uint32_t>(isScaleUp ? decimalExponent : -decimalExponent);
  double power = 10.0;
  for (; n != 0; n >>= 1) {
    if (n & 1u)
      mantissa = isScaleUp ? mantissa * power : mantissa / power;
    power *= power;
  }
  // 0 * inf or inf / inf: a number token never reads as NaN.
  if (std::isnan(mantissa))
    return isNegative ? -0.0f : 0.0f;
  return ToNearestFloat(mantissa);
}

bool ReadNumber(ByteCursor& cursor, float& value) {
  cursor.SkipBlanks();
  std::uint64_t tokenLength = cursor.TokenLength();
  if (tokenLength == 0)
    return false;
  value = ParseNumber(cursor.data, tokenLength);
  cursor.Advance(tokenLength);
  return true;
}

} // namespace Orvex
