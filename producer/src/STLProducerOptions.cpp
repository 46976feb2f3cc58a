/*
 * Keeps three independent settings behind plain getters and setters, with no state shared between
 * objects.
 */
#include <orvex_stl/STLProducerOptions.h>

namespace Orvex {

// These values apply when the host passes no options, through the producer's defaultOptions_.
STLProducerOptions::STLProducerOptions()
    : wantColor_(true), colorSchema_(RgbColorSchema), unitType_(UnitMillimeter) {}

STLProducerOptions::STLProducerOptions(STLProducerOptions const& other)
    : BaseOptions(other), wantColor_(other.wantColor_), colorSchema_(other.colorSchema_),
      unitType_(other.unitType_) {}

// The fields are plain values, so assigning an object to itself changes nothing.
STLProducerOptions& STLProducerOptions::operator=(STLProducerOptions const& other) {
  wantColor_ = other.wantColor_;
  colorSchema_ = other.colorSchema_;
  unitType_ = other.unitType_;
  return *this;
}

STLProducerOptions::~STLProducerOptions() = default;

bool STLProducerOptions::WantColor() const { return wantColor_; }
STLProducerOptions::StlColorSchemaEnum STLProducerOptions::ColorSchema() const {
  return colorSchema_;
}
UnitTypeEnum STLProducerOptions::UnitType() const { return unitType_; }

void STLProducerOptions::SetWantColor(bool wantColor) { wantColor_ = wantColor; }
// A number without an enumerator, such as 5, is kept as it is.
void STLProducerOptions::SetColorSchema(StlColorSchemaEnum colorSchema) {
  colorSchema_ = colorSchema;
}
void STLProducerOptions::SetUnitType(UnitTypeEnum unitType) { unitType_ = unitType; }

} // namespace Orvex
