#pragma once

#include <cstdint>
#include <string>

namespace OrvexHost {

// The length units a host may ask the producer for, by their codes in
// Orvex::UnitTypeEnum.
struct UnitName {
  std::int32_t code;
  const char* name; // "millimetre"
};

// Every named unit, in code order.
UnitName const* UnitNamesBegin();
UnitName const* UnitNamesEnd();

// The unit's name, or null for a code that names no unit.
const char* UnitNameOf(std::int32_t code);

// The codes as a list for messages: "0, 1, 2, 3, 4, 10, 12, 13, 14, 15".
std::string UnitCodeList();

} // namespace OrvexHost
