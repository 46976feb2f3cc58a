/*
 * Maps a host's load settings onto the producer's options, and a colour setting to its name.
 */
#include "tools/host/LoadSettings.h"

namespace OrvexHost {

const char* ColorSettingName(ColorSetting setting) {
  switch (setting) {
  case ColorSetting::Auto:
    break;
  case ColorSetting::On:
    return "on";
  case ColorSetting::Off:
    return "off";
  }
  return "auto";
}

Orvex::STLProducerOptions ProducerOptions(LoadSettings const& settings) {
  Orvex::STLProducerOptions options;
  // Auto and On give the same options here, so whatever tells them apart has to act after the
  // load.
  if (settings.color == ColorSetting::Off)
    options.SetWantColor(false);
  if (settings.colorSchema)
    options.SetColorSchema(
        static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(*settings.colorSchema));
  if (settings.unitType)
    options.SetUnitType(static_cast<Orvex::UnitTypeEnum>(*settings.unitType));
  return options;
}

} // namespace OrvexHost
