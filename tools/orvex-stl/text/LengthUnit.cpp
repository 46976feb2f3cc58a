/*
 * Turns a unit code into its size in metres and its symbol; a row whose size is not positive gives
 * nothing.
 */
#include "tools/orvex-stl/text/LengthUnit.h"

#include "tools/host/UnitNames.h"

namespace OrvexTool {

std::optional<LengthUnitFacts> LengthUnitFactsOf(Orvex::UnitTypeEnum unit) {
  OrvexHost::UnitName const* row = OrvexHost::FindUnit(static_cast<std::int32_t>(unit));
  if (row == nullptr || row->metres <= 0)
    return std::nullopt;
  return LengthUnitFacts{row->metres, row->symbol};
}

} // namespace OrvexTool
