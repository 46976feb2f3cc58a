/*
 * Joins a colour's channels as decimal numbers in red, green, blue, alpha order.
 */
#include "tools/host/RgbaText.h"

namespace OrvexHost {

std::string RgbaText(Orvex::Color const& color) {
  return std::to_string(color.Red()) + "," + std::to_string(color.Green()) + "," +
         std::to_string(color.Blue()) + "," + std::to_string(color.Alpha());
}

} // namespace OrvexHost
