#include "model/StyleAssignment.h"

#include "model/ColorIndexMap.h"
#include "model/STLPolygonMesh.h"
#include "model/STLStyle.h"

#include <orvex/IdSetSet.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Orvex::Stl {

UTF8String EnsureStyle(ObjectCollector& collector, IdSet& styleSet, std::int32_t red,
                       std::int32_t green, std::int32_t blue, std::int32_t alpha) {
  UTF8String id = StyleIdOf(red, green, blue, alpha);
  if (collector.HasObject(id))
    return id;
  auto style = std::make_unique<STLStyle>(id, red, green, blue, alpha);
  collector.AddObject(style.release());
  styleSet.Add(id, true);
  return id;
}

namespace {

// The position in styleSets of the set holding the style of color, made and
// added when new.
std::uint32_t AddStyleSet(ObjectCollector& collector, IdSet& styleSet, IdSetSet& styleSets,
                          Color const& color) {
  IdSet set;
  set.Add(EnsureStyle(collector, styleSet, color.Red(), color.Green(), color.Blue(), color.Alpha()),
          true);
  // Add searches for an equal set itself: a set it appended sits last, and
  // only one it found needs the search again for its position.
  std::uint32_t position = styleSets.Size();
  styleSets.Add(set, true);
  if (styleSets.Size() == position)
    styleSets.Query(set, position);
  return position;
}

} // namespace

void AssignStyles(STLPolygonMesh& mesh, ObjectCollector& collector, IdSet& styleSet) {
  std::vector<Color> const& colors = mesh.FacetColors();
  std::uint64_t polygonCount = mesh.FacetCount();
  if (mesh.FacetColorMode() == ColorMode::NoColor || colors.empty())
    return;

  IdSetSet styleSets;
  std::vector<std::uint32_t> polygonStyleIndices;
  polygonStyleIndices.reserve(polygonCount);

  if (mesh.FacetColorMode() == ColorMode::UniformColor) {
    Color const& color = colors.front();
    IdSet set;
    set.Add(
        EnsureStyle(collector, styleSet, color.Red(), color.Green(), color.Blue(), color.Alpha()),
        true);
    styleSets.Add(set, true);
    polygonStyleIndices.assign(polygonCount, 0);
  } else {
    // A colour list shorter than the mesh leaves the remaining polygons
    // without a style index rather than reading past it.
    std::uint64_t coloredCount = std::min<std::uint64_t>(polygonCount, colors.size());
    // A colour always gives the same style id and so the same position, so
    // each colour's position is remembered at its first use, by packed
    // colour: the id, the collector lookup and the style-set search then run
    // once per colour instead of once per polygon, with the same styles,
    // sets and indices.
    ColorIndexMap positions;
    polygonStyleIndices.resize(coloredCount);
    Color const* color = colors.data();
    std::uint32_t* index = polygonStyleIndices.data();
    for (std::uint64_t polygon = 0; polygon < coloredCount; ++polygon) {
      Color const& c = color[polygon];
      std::uint32_t const packed = PackedColorOf(c.Red(), c.Green(), c.Blue(), c.Alpha());
      std::uint32_t position = positions.Find(packed);
      if (position == ColorIndexMap::kAbsent) {
        position = AddStyleSet(collector, styleSet, styleSets, c);
        positions.Insert(packed, position);
      }
      index[polygon] = position;
    }
  }
  mesh.SetPolygonStyles(std::move(styleSets), std::move(polygonStyleIndices));
}

} // namespace Orvex::Stl
