#pragma once

#include <orvex/Enums.h>

#include <optional>

namespace OrvexTool {

struct LengthUnitFacts {
  double metres;      // one unit in metres: millimetre 0.001, inch 0.0254
  const char* symbol; // "mm", "in"
};

// The facts of a named unit; nothing for an unknown unit or a code outside
// the table.
std::optional<LengthUnitFacts> LengthUnitFactsOf(Orvex::UnitTypeEnum unit);

} // namespace OrvexTool
