#pragma once

#include <orvex/Color.h>

#include <string>

namespace OrvexHost {

// A colour as its four channels: "255,0,0,255".
std::string RgbaText(Orvex::Color const& color);

} // namespace OrvexHost
