/*
 * Carries a colour as four ints kept just as given: neither constructor nor setters clamp them, so
 * staying within 0 to 255 is up to the caller.
 */
#pragma once

#include <orvex/Export.h>

namespace Orvex {

// RGBA colour, each channel 0 to 255. A default colour is opaque black.
class ORVEX_API Color {
public:
  Color() = default;
  Color(int red, int green, int blue, int alpha = 255)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  // Alpha keeps its value: a colour with alpha 100 still has 100 afterwards.
  void SetRGB(int red, int green, int blue) {
    red_ = red;
    green_ = green;
    blue_ = blue;
  }
  void SetRGBA(int red, int green, int blue, int alpha) {
    SetRGB(red, green, blue);
    alpha_ = alpha;
  }

  int Red() const { return red_; }
  int Green() const { return green_; }
  int Blue() const { return blue_; }
  int Alpha() const { return alpha_; }

  // Alpha counts too, so equal red, green and blue are not enough.
  bool operator==(Color const& o) const {
    return red_ == o.red_ && green_ == o.green_ && blue_ == o.blue_ && alpha_ == o.alpha_;
  }
  bool operator!=(Color const& o) const { return !(*this == o); }

private:
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
  int alpha_ = 255;
};

} // namespace Orvex
