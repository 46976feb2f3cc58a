/*
 * Turns a named viewing direction into three view axes and uses them to map model points to pixel
 * units. The constructor picks the axes, finds the box centre and derives one scale from the box's
 * outline; Project then only subtracts, takes dot products and scales. One table links names and
 * directions for lookups both ways.
 */
#include "tools/orvex-stl/geometry/RenderView.h"

#include "tools/geometry/Vec3.h"

#include <cmath>

namespace OrvexTool {

namespace {

using OrvexGeometry::Dot;
using OrvexGeometry::Vec3;

// The three vectors are unit length and right x up equals towardsViewer. Breaking that handedness
// mirrors the picture and swaps the fronts and backs that Rasterizer tells apart by winding.
struct Basis {
  Vec3 right;
  Vec3 up;
  Vec3 towardsViewer;
};

struct NamedView {
  ViewDirection direction;
  char const* name;
};

constexpr NamedView kViews[] = {{ViewDirection::Iso, "iso"},      {ViewDirection::Front, "front"},
                                {ViewDirection::Back, "back"},    {ViewDirection::Left, "left"},
                                {ViewDirection::Right, "right"},  {ViewDirection::Top, "top"},
                                {ViewDirection::Bottom, "bottom"}};

Basis BasisOf(ViewDirection direction) {
  switch (direction) {
  case ViewDirection::Front:
    return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  case ViewDirection::Back:
    return {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  case ViewDirection::Left:
    return {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}};
  case ViewDirection::Right:
    return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  case ViewDirection::Top:
    return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  case ViewDirection::Bottom:
    return {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  case ViewDirection::Iso:
    // Iso is computed below because its components need square roots; a value outside the enum
    // would get the same axes.
    break;
  }
  double const r2 = 1 / std::sqrt(2.0), r3 = 1 / std::sqrt(3.0), r6 = 1 / std::sqrt(6.0);
  return {{r2, r2, 0}, {-r6, r6, 2 * r6}, {r3, -r3, r3}};
}

// Half the extent of the box's outline along one view axis.
double HalfExtent(Vec3 const& axis, Vec3 const& halfSize) {
  // Absolute values pick the box corner farthest along the axis. For a cube with half size 1 in
  // the iso view, right gives about 1.41 and up about 1.63, so up decides the scale.
  return std::fabs(axis[0]) * halfSize[0] + std::fabs(axis[1]) * halfSize[1] +
         std::fabs(axis[2]) * halfSize[2];
}

} // namespace

std::optional<ViewDirection> ParseViewDirection(std::string_view name) {
  for (NamedView const& view : kViews)
    if (name == view.name)
      return view.direction;
  return std::nullopt;
}

char const* ViewDirectionName(ViewDirection direction) {
  for (NamedView const& view : kViews)
    if (view.direction == direction)
      return view.name;
  return "?";
}

// Written out by hand, so a view added to kViews must be added here too.
char const* ViewDirectionNames() { return "iso, front, back, left, right, top, bottom"; }

RenderView::RenderView(ViewDirection direction, std::array<double, 3> const& boxMin,
                       std::array<double, 3> const& boxMax, int imageSide)
    : halfSide_(imageSide / 2.0) {
  Basis const basis = BasisOf(direction);
  right_ = basis.right;
  up_ = basis.up;
  towardsViewer_ = basis.towardsViewer;
  Vec3 halfSize{};
  for (int axis = 0; axis < 3; ++axis) {
    // Halves first, so that boxes near the float range do not overflow.
    centre_[axis] = boxMin[axis] / 2 + boxMax[axis] / 2;
    halfSize[axis] = boxMax[axis] / 2 - boxMin[axis] / 2;
  }
  double const halfExtent = std::max(HalfExtent(right_, halfSize), HalfExtent(up_, halfSize));
  // With imageSide 100 this is 45; a front view of a box from 0 to 10 has half extent 5, so the
  // scale is 9 and x runs from 5 to 95.
  double const usableHalfSide = halfSide_ * (1 - 2 * kMarginFraction);
  // The last test catches an extent so tiny that the quotient overflows; on failure scale_ keeps
  // its initial 1.0.
  if (halfExtent > 0 && std::isfinite(halfExtent) && std::isfinite(usableHalfSide / halfExtent))
    scale_ = usableHalfSide / halfExtent;
}

ViewPoint RenderView::Project(std::array<float, 3> const& point) const {
  Vec3 const offset{point[0] - centre_[0], point[1] - centre_[1], point[2] - centre_[2]};
  return {halfSide_ + Dot(offset, right_) * scale_, halfSide_ + Dot(offset, up_) * scale_,
          Dot(offset, towardsViewer_) * scale_};
}

} // namespace OrvexTool
