#include "tools/host/UnitNames.h"

#include <orvex/Enums.h>

#include <iterator>

namespace OrvexHost {

namespace {

const UnitName kUnits[] = {{Orvex::UnitUnknown, "unknown"},
                           {Orvex::UnitInch, "inch"},
                           {Orvex::UnitFoot, "foot"},
                           {Orvex::UnitYard, "yard"},
                           {Orvex::UnitMile, "mile"},
                           {Orvex::UnitMicrometer, "micrometre"},
                           {Orvex::UnitCentimeter, "centimetre"},
                           {Orvex::UnitMeter, "metre"},
                           {Orvex::UnitMillimeter, "millimetre"},
                           {Orvex::UnitKilometer, "kilometre"}};

} // namespace

UnitName const* UnitNamesBegin() { return std::begin(kUnits); }
UnitName const* UnitNamesEnd() { return std::end(kUnits); }

const char* UnitNameOf(std::int32_t code) {
  for (UnitName const& unit : kUnits)
    if (unit.code == code)
      return unit.name;
  return nullptr;
}

std::string UnitCodeList() {
  std::string list;
  for (UnitName const& unit : kUnits)
    list += (list.empty() ? "" : ", ") + std::to_string(unit.code);
  return list;
}

} // namespace OrvexHost
