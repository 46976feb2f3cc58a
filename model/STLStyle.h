#pragma once

#include <orvex/IRenderStyle.h>

#include <cstdint>

namespace Orvex::Stl {

// A render style that states one diffuse colour; every other property is the
// framework's default. Its id is the decimal text of the packed colour.
class STLStyle : public IRenderStyle {
public:
  // Channels 0 to 255.
  STLStyle(UTF8String id, std::int32_t red, std::int32_t green, std::int32_t blue,
           std::int32_t alpha);
  ~STLStyle() override;

  UTF8String Id() const override;
  // Always empty.
  UTF16String Name() const override;
  IsValueSpecifiedEnum DiffuseColor(Color& color) const override;

private:
  UTF8String id_;
  std::int32_t red_;
  std::int32_t green_;
  std::int32_t blue_;
  std::int32_t alpha_;
};

// red + green * 2^8 + blue * 2^16 + alpha * 2^24 as an unsigned 32-bit value.
// Inline: style assignment packs the colour of every polygon.
inline std::uint32_t PackedColorOf(std::int32_t red, std::int32_t green, std::int32_t blue,
                                   std::int32_t alpha) {
  return static_cast<std::uint32_t>(red) + (static_cast<std::uint32_t>(green) << 8) +
         (static_cast<std::uint32_t>(blue) << 16) + (static_cast<std::uint32_t>(alpha) << 24);
}

// The id of the style for a colour: its packed value in decimal
// ("4278190080" for opaque black). Equal ids mean equal colours.
UTF8String StyleIdOf(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha);

} // namespace Orvex::Stl
