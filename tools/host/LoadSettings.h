#pragma once

#include <orvex_stl/STLProducerOptions.h>

#include <cstdint>
#include <optional>

namespace OrvexHost {

// What a host does with the colours a load gives: Auto uses them unless the
// file's attribute words carry none (FindColorlessWords), On uses exactly
// what the producer presents, Off reads the file without colour.
enum class ColorSetting { Auto, On, Off };

// "auto", "on", "off".
const char* ColorSettingName(ColorSetting setting);

// How a host asks for a file to be read. The colour setting is the host's:
// Off reads without colour (WantColor false); Auto and On read with colour,
// and Auto then drops colours that the file's attribute words do not mean.
// The schema and the unit go to STLProducerOptions as given; left unset,
// they keep the options' own defaults (the RGB schema, millimetres).
struct LoadSettings {
  ColorSetting color = ColorSetting::Auto;
  std::optional<std::int32_t> colorSchema;
  std::optional<std::int32_t> unitType;
};

// Options as the settings ask.
Orvex::STLProducerOptions ProducerOptions(LoadSettings const& settings);

} // namespace OrvexHost
