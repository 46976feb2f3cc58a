#pragma once

#include <orvex/Enums.h>
#include <orvex/Export.h>

namespace Orvex {

// Units of an object; every query answers "no value" unless overridden.
class ORVEX_API IUnit {
public:
  virtual IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const;
  virtual IsValueSpecifiedEnum DisplayAngleUnit(AngleUnitEnum& unit) const;
  virtual IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const;
  virtual ~IUnit();
};

} // namespace Orvex
