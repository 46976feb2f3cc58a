#include "tools/host/FloatText.h"

#include <charconv>
#include <cmath>

namespace OrvexHost {

namespace {

template <typename T> std::string ShortestText(T value) {
  if (std::isnan(value))
    return "nan"; // to_chars may print the sign of a NaN; it carries no meaning here
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

} // namespace

std::string FloatText(float value) { return ShortestText(value); }

char* WriteFloatText(char* out, float value) {
  if (std::isnan(value)) {
    out[0] = 'n', out[1] = 'a', out[2] = 'n';
    return out + 3;
  }
  return std::to_chars(out, out + kFloatTextBytes, value).ptr;
}

std::string DoubleText(double value) { return ShortestText(value); }

} // namespace OrvexHost
