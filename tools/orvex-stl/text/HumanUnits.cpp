#include "tools/orvex-stl/text/HumanUnits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace OrvexTool {

namespace {

// The value rounded to three significant digits, as printf rounds it.
double RoundToThreeDigits(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2e", value);
  return std::strtod(buffer, nullptr);
}

// An already rounded value with as many decimals as three significant
// digits need ("5.74", "12.3", "850", "0.977"); whole above 999.
std::string ThreeDigits(double rounded) {
  if (rounded == 0)
    return "0";
  int decimals = rounded >= 100 ? 0 : rounded >= 10 ? 1 : rounded >= 1 ? 2 : 3;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return buffer;
}

struct Unit {
  const char* name;
  double scale; // how many of the base unit one of this is
};

// Units smallest first; the first is also used below 1 of itself.
template <std::size_t N> std::string InUnits(double value, Unit const (&units)[N]) {
  std::size_t pick = 0;
  double rounded = RoundToThreeDigits(value / units[0].scale);
  while (pick + 1 < N && rounded >= 1000) {
    ++pick;
    rounded = RoundToThreeDigits(value / units[pick].scale);
  }
  // Past the largest unit the digits are whole units, not rounded away.
  if (rounded >= 1000)
    rounded = std::round(value / units[pick].scale);
  return ThreeDigits(rounded) + " " + units[pick].name;
}

} // namespace

std::string DurationText(double seconds) {
  if (std::isnan(seconds) || std::isinf(seconds))
    return "unknown";
  static Unit const units[] = {{"µs", 1e-6}, {"ms", 1e-3}, {"s", 1}};
  return InUnits(seconds > 0 ? seconds : 0.0, units);
}

std::string ByteSizeText(std::uint64_t bytes) {
  if (bytes < 1000)
    return std::to_string(bytes) + " B";
  static Unit const units[] = {{"B", 1},
                               {"KiB", 1024.0},
                               {"MiB", 1024.0 * 1024},
                               {"GiB", 1024.0 * 1024 * 1024},
                               {"TiB", 1024.0 * 1024 * 1024 * 1024}};
  return InUnits(static_cast<double>(bytes), units);
}

std::string Plural(std::uint64_t count, const char* word, const char* plural) {
  return std::to_string(count) + " " +
         (count == 1          ? word
          : plural != nullptr ? plural
                              : std::string(word) + "s");
}

} // namespace OrvexTool
