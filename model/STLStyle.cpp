/*
 * Holds one colour under an id the constructor takes as given; EnsureStyle gets that id from
 * StyleIdOf first, so id and channels agree.
 */
#include "model/STLStyle.h"

#include <orvex/StringUtil.h>

#include <utility>

namespace Orvex::Stl {

STLStyle::STLStyle(UTF8String id, std::int32_t red, std::int32_t green, std::int32_t blue,
                   std::int32_t alpha)
    : id_(std::move(id)), red_(red), green_(green), blue_(blue), alpha_(alpha) {}

STLStyle::~STLStyle() = default;

UTF8String STLStyle::Id() const { return id_; }

UTF16String STLStyle::Name() const { return UTF16String(); }

IsValueSpecifiedEnum STLStyle::DiffuseColor(Color& color) const {
  color.SetRGBA(red_, green_, blue_, alpha_);
  return ValueSpecified;
}

UTF8String StyleIdOf(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
  // Opaque red (255, 0, 0, 255) packs to 255 + 255 * 2^24, giving "4278190335".
  return StringUtil::FromUnsignedlong(PackedColorOf(red, green, blue, alpha), "%lu");
}

} // namespace Orvex::Stl
