/*
 * Compares the mesh's style assignment with a plain version that remembers nothing between
 * polygons. Both take the same colour list, each with its own collector and style set, and are
 * reduced to ids and indices in the same form. Equality therefore covers which styles exist, the
 * order they were created in and the set each polygon points to.
 */
#include "model/StyleAssignment.h"
#include "model/STLPolygonMesh.h"
#include "reader/FacetColors.h"

#include <orvex/IdSetSet.h>
#include <orvex/ObjectCollector.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace Orvex;
using namespace Orvex::Stl;

// A mesh that carries only colours: the style assignment reads nothing else.
STLPolygonMesh ColoredMesh(std::vector<Color> const& colors) {
  return STLPolygonMesh("Mesh.test", UnitMillimeter, {}, {}, std::vector<std::uint32_t>(),
                        std::vector<std::uint32_t>(), colors.size(), colors,
                        ColorMode::PerFacetColor, {});
}

struct Assigned {
  std::vector<std::string> styleSetIds;        // producer's style set, creation order
  std::vector<std::string> polygonStyleSetIds; // the mesh's sets, one id each
  std::vector<std::uint32_t> indices;          // per polygon
};

// The straightforward form: for every polygon its style, a set of its id, and
// a query of the sets, with nothing remembered between polygons.
Assigned AssignPolygonByPolygon(std::vector<Color> const& colors) {
  ObjectCollector collector;
  IdSet styleSet;
  IdSetSet sets;
  Assigned result;
  for (Color const& color : colors) {
    IdSet set;
    set.Add(
        EnsureStyle(collector, styleSet, color.Red(), color.Green(), color.Blue(), color.Alpha()),
        true);
    std::uint32_t position = 0;
    // A set seen before yields its position; a new one is appended, so its position is the last.
    // Colours A, B, A give indices 0, 1, 0.
    if (!sets.Query(set, position)) {
      sets.Add(set, true);
      position = sets.Size() - 1;
    }
    result.indices.push_back(position);
  }
  for (UTF8String const& id : styleSet.Ids())
    result.styleSetIds.push_back(id.Str());
  for (std::uint32_t i = 0; i < sets.Size(); ++i)
    result.polygonStyleSetIds.push_back(sets.At(i).At(0).Str());
  return result;
}

// Runs the assignment under test, then reads its result back through the mesh's own queries. Each
// id in the style set must also resolve to an object in the collector.
Assigned AssignThroughMesh(std::vector<Color> const& colors) {
  ObjectCollector collector;
  IdSet styleSet;
  STLPolygonMesh mesh = ColoredMesh(colors);
  AssignStyles(mesh, collector, styleSet);
  Assigned result;
  for (UTF8String const& id : styleSet.Ids()) {
    result.styleSetIds.push_back(id.Str());
    EXPECT_NE(collector.QueryObject(id), nullptr);
  }
  IdSetSet sets;
  EXPECT_EQ(mesh.PolygonStyles(sets), ValueSpecified);
  for (std::uint32_t i = 0; i < sets.Size(); ++i)
    result.polygonStyleSetIds.push_back(sets.At(i).At(0).Str());
  for (std::uint32_t p = 0; p < colors.size(); ++p) {
    std::uint32_t index = 0;
    EXPECT_EQ(mesh.PolygonStyleIndex(p, index), ValueSpecified);
    result.indices.push_back(index);
  }
  return result;
}

TEST(StyleAssignmentTest, EqualsThePolygonByPolygonFormForManyAndRepeatedColours) {
  // The fixed seed, with the raw engine output reduced by a remainder below, gives the same
  // colours with every standard library; a standard distribution would not promise that.
  std::mt19937 random(7);
  struct Case {
    const char* what;
    std::size_t polygons;
    std::uint32_t distinctColors;
    bool isFromWords; // k is a 15-bit colour word, decoded as a file's words are
  };
  const Case cases[] = {
      {"one colour", 50, 1, false},
      {"a few colours, many repeats", 2000, 5, false},
      {"32768 colours, more than the table's first size", 100000, 32768, false},
      {"every colour word, and the default colour", 200000, 32769, true},
      {"nearly all distinct", 3000, 1u << 24, false},
  };
  for (Case const& c : cases) {
    std::vector<Color> colors;
    for (std::size_t i = 0; i < c.polygons; ++i) {
      // k runs from 0 to distinctColors - 1, and not every value need occur. With 32769 the top
      // value, 32768, lies just past the 15-bit words and selects the default colour.
      std::uint32_t k = static_cast<std::uint32_t>(random()) % c.distinctColors;
      if (!c.isFromWords) {
        // The low 24 bits of k become red, green and blue, so different k give different colours.
        // Alpha varies too: k = 5 gives red 5, green 0, blue 0, alpha 254.
        colors.emplace_back(static_cast<int>(k & 0xFF), static_cast<int>((k >> 8) & 0xFF),
                            static_cast<int>((k >> 16) & 0xFF), static_cast<int>(255 - (k & 3)));
      } else if (k == 32768) {
        colors.emplace_back(); // opaque black, for facets without a word
      } else {
        ColorChannels channels = DecodeColorWord(static_cast<std::uint16_t>(k), false);
        colors.emplace_back(channels.red, channels.green, channels.blue, 255);
      }
    }
    Assigned expected = AssignPolygonByPolygon(colors);
    Assigned actual = AssignThroughMesh(colors);
    // Vectors compare element by element, so the same styles in another order would fail.
    EXPECT_EQ(actual.styleSetIds, expected.styleSetIds) << c.what;
    EXPECT_EQ(actual.polygonStyleSetIds, expected.polygonStyleSetIds) << c.what;
    EXPECT_EQ(actual.indices, expected.indices) << c.what;
  }
}

} // namespace
