#pragma once

#include <orvex/Enums.h>

#include <optional>

namespace OrvexTool {

struct LengthUnitFacts {
  double metres;      // one unit in metres: millimetre 0.001, inch 0.0254
  const char* symbol; // "mm", "in"
};

// The size and symbol of a named unit, from the hosts' unit table; nothing
// for the unknown unit or a code outside the table.
std::optional<LengthUnitFacts> LengthUnitFactsOf(Orvex::UnitTypeEnum unit);

} // namespace OrvexTool
