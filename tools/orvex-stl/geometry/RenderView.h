#pragma once

#include "tools/orvex-stl/geometry/Rasterizer.h"

#include <array>
#include <optional>
#include <string_view>

namespace OrvexTool {

// Where the viewer stands. The model's z axis is up in every side view;
// front looks along +y (x to the right), back along -y, left along +x, right
// along -x; top looks down z with y up, bottom up z with y down; iso looks at
// the model from the corner in +x, -y, +z, along (-1, 1, -1).
enum class ViewDirection { Iso, Front, Back, Left, Right, Top, Bottom };

// The names the command line takes, in lower case; nullopt for any other.
std::optional<ViewDirection> ParseViewDirection(std::string_view name);
char const* ViewDirectionName(ViewDirection direction);
// "iso, front, back, left, right, top, bottom", for messages and usage text.
char const* ViewDirectionNames();

// An orthographic view of a box onto a square image: the box's centre lands
// on the image centre, and its outline fills the image but for a margin of
// kMarginFraction of the side on every edge. A box that is a point in the
// view (or has a side that is not finite) is drawn at one pixel per unit.
class RenderView {
public:
  static constexpr double kMarginFraction = 0.05;

  RenderView(ViewDirection direction, std::array<double, 3> const& boxMin,
             std::array<double, 3> const& boxMax, int imageSide);

  // The point in the image's pixel units (x right and y up from the lower
  // left corner, z towards the viewer). Any point of the box lands inside the
  // image.
  ViewPoint Project(std::array<float, 3> const& point) const;

private:
  std::array<double, 3> right_{};
  std::array<double, 3> up_{};
  std::array<double, 3> towardsViewer_{};
  std::array<double, 3> centre_{};
  double scale_ = 1.0;
  double halfSide_ = 0.0;
};

} // namespace OrvexTool
