/*
 * Holds a constant table of length units and looks units up in it by code. The table is static, so
 * the row and name pointers handed out stay valid for the whole run.
 */
#include "tools/host/UnitNames.h"

#include <orvex/Enums.h>

#include <iterator>

namespace OrvexHost {

namespace {

// UnitCodeList prints the codes in this order, so a new row belongs at its code's place.
const UnitName kUnits[] = {{Orvex::UnitUnknown, "unknown", "", 0.0},
                           {Orvex::UnitInch, "inch", "in", 0.0254},
                           {Orvex::UnitFoot, "foot", "ft", 0.3048},
                           {Orvex::UnitYard, "yard", "yd", 0.9144},
                           {Orvex::UnitMile, "mile", "mi", 1609.344},
                           {Orvex::UnitMicrometer, "micrometre", "µm", 1e-6},
                           {Orvex::UnitCentimeter, "centimetre", "cm", 0.01},
                           {Orvex::UnitMeter, "metre", "m", 1.0},
                           {Orvex::UnitMillimeter, "millimetre", "mm", 0.001},
                           {Orvex::UnitKilometer, "kilometre", "km", 1000.0}};

} // namespace

UnitName const* UnitNamesBegin() { return std::begin(kUnits); }
UnitName const* UnitNamesEnd() { return std::end(kUnits); }

UnitName const* FindUnit(std::int32_t code) {
  // A linear search, because the codes have gaps (4 is followed by 10) and cannot serve as
  // indices.
  for (UnitName const& unit : kUnits)
    if (unit.code == code)
      return &unit;
  return nullptr;
}

const char* UnitNameOf(std::int32_t code) {
  UnitName const* unit = FindUnit(code);
  return unit != nullptr ? unit->name : nullptr;
}

std::string UnitCodeList() {
  std::string list;
  // The separator goes before each code but the first, when the list is still empty.
  for (UnitName const& unit : kUnits)
    list += (list.empty() ? "" : ", ") + std::to_string(unit.code);
  return list;
}

} // namespace OrvexHost
