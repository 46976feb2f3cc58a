/*
 * Raises the error for a refused corner; corner 3 of a triangle reads "Polygon corner 3 of 3".
 */
#include <orvex/Polygon.h>

#include <stdexcept>
#include <string>

namespace Orvex {

void Polygon::CornerOutOfRange(std::uint32_t corner, std::uint32_t cornerCount) {
  throw std::out_of_range("Polygon corner " + std::to_string(corner) + " of " +
                          std::to_string(cornerCount));
}

} // namespace Orvex
