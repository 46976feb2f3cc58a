#pragma once

#include <cstdint>
#include <string>

namespace OrvexHost {

// The length units a host may ask the producer for, by their codes in
// Orvex::UnitTypeEnum: the one table of their names, symbols and sizes.
struct UnitName {
  std::int32_t code;
  const char* name;   // "millimetre"
  const char* symbol; // "mm"; empty for the unknown unit
  double metres;      // one unit in metres: millimetre 0.001; 0 for the unknown unit
};

// Every named unit, in code order.
UnitName const* UnitNamesBegin();
UnitName const* UnitNamesEnd();

// The unit's row, or null for a code that names no unit.
UnitName const* FindUnit(std::int32_t code);

// The unit's name, or null for a code that names no unit.
const char* UnitNameOf(std::int32_t code);

// The codes as a list for messages: "0, 1, 2, 3, 4, 10, 12, 13, 14, 15".
std::string UnitCodeList();

} // namespace OrvexHost
