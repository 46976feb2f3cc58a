#include "tools/orvex-stl/text/LengthUnit.h"

namespace OrvexTool {

std::optional<LengthUnitFacts> LengthUnitFactsOf(Orvex::UnitTypeEnum unit) {
  switch (unit) {
  case Orvex::UnitInch:
    return LengthUnitFacts{0.0254, "in"};
  case Orvex::UnitFoot:
    return LengthUnitFacts{0.3048, "ft"};
  case Orvex::UnitYard:
    return LengthUnitFacts{0.9144, "yd"};
  case Orvex::UnitMile:
    return LengthUnitFacts{1609.344, "mi"};
  case Orvex::UnitMicrometer:
    return LengthUnitFacts{1e-6, "µm"};
  case Orvex::UnitCentimeter:
    return LengthUnitFacts{0.01, "cm"};
  case Orvex::UnitMeter:
    return LengthUnitFacts{1.0, "m"};
  case Orvex::UnitMillimeter:
    return LengthUnitFacts{0.001, "mm"};
  case Orvex::UnitKilometer:
    return LengthUnitFacts{1000.0, "km"};
  case Orvex::UnitUnknown:
    break;
  }
  return std::nullopt;
}

} // namespace OrvexTool
