#pragma once

#include <orvex/BaseOptions.h>
#include <orvex/Enums.h>
#include <orvex_stl/Export.h>

#include <cstdint>

namespace Orvex {

// The settings a host may change before BeginProcess. Only the part's
// constructor reads them, while BeginProcess runs; later changes have no
// effect on a loaded tree.
class ORVEX_STL_EXPORT STLProducerOptions : public BaseOptions {
public:
  // How binary files encode facet colour. Only zero versus non-zero counts:
  // any non-zero value selects the second convention.
  enum StlColorSchemaEnum : std::int32_t { RgbColorSchema = 0, BgrColorSchema = 1 };

  STLProducerOptions();
  STLProducerOptions(STLProducerOptions const& other);
  STLProducerOptions& operator=(STLProducerOptions const& other);
  ~STLProducerOptions() override;

  bool WantColor() const;
  StlColorSchemaEnum ColorSchema() const;
  UnitTypeEnum UnitType() const;

  // Each stores the value as given, without any check.
  void SetWantColor(bool wantColor);
  void SetColorSchema(StlColorSchemaEnum colorSchema);
  void SetUnitType(UnitTypeEnum unitType);

private:
  bool wantColor_;
  StlColorSchemaEnum colorSchema_;
  UnitTypeEnum unitType_;
};

} // namespace Orvex
