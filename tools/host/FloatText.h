#pragma once

#include <string>

namespace OrvexHost {

// The shortest decimal text that reads back as the same float (std::to_chars
// without precision): 0.1f gives "0.1", 1.0f gives "1", -0.0f gives "-0".
// Not-a-number gives "nan" and infinities "inf" or "-inf"; callers whose
// format has no such tokens handle non-finite values first.
std::string FloatText(float value);

// Room that WriteFloatText may need.
constexpr int kFloatTextBytes = 32;

// Writes FloatText(value) at out, which has kFloatTextBytes free, and
// returns the end of the text: for writers that gather many numbers.
char* WriteFloatText(char* out, float value);

// The same for a double: the shortest text that reads back as that double.
std::string DoubleText(double value);

} // namespace OrvexHost
