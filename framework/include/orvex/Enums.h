#pragma once

#include <cstdint>

namespace Orvex {

// Answer of an optional-value getter: 1 when it gave a value, 0 when not.
enum IsValueSpecifiedEnum : std::int32_t { ValueNotSpecified = 0, ValueSpecified = 1 };

// Length units. Hosts may pass any value; the named ones are the common units.
enum UnitTypeEnum : std::int32_t {
  UnitUnknown = 0,
  UnitInch = 1,
  UnitFoot = 2,
  UnitYard = 3,
  UnitMile = 4,
  UnitMicrometer = 10,
  UnitCentimeter = 12,
  UnitMeter = 13,
  UnitMillimeter = 14,
  UnitKilometer = 15,
};

enum AngleUnitEnum : std::int32_t {
  AngleUnitUnknown = 0,
  AngleUnitRadian = 1,
  AngleUnitDegree = 2
};

// What a reported file belongs to.
enum ComponentRoleEnum : std::int32_t {
  RoleUnknown = 0,
  RoleAssembly = 1,
  RolePart = 2,
  RoleFile = 3,
};

} // namespace Orvex
