/*
 * Checks how the colour words of binary facets and the colour in the file header become render
 * styles. Each ColorCase row gives a schema, a header, one word per facet and the style expected
 * for each facet; one test writes the file, loads it and compares the mesh's style sets, the
 * part's style set, the polygon indices and the loaded styles. The three views have to agree:
 * styles are listed once, in order of first use, and polygons index into that list.
 */
#include "tests/support/HeaderColorCases.h"
#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"

#include <orvex/Color.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IRenderStyle.h>
#include <orvex/IdSetSet.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Orvex::STLProducerOptions;
using Orvex::UTF8String;
using OrvexTest::LoadedStl;

// A header whose colour is 10, 20, 30 with alpha 40.
std::string const kHeaderText = OrvexTest::Header(0, OrvexTest::ColorTag(10, 20, 30, 40));

std::vector<OrvexTest::TestFacet> FacetsWithWords(std::vector<std::uint16_t> const& words) {
  std::vector<OrvexTest::TestFacet> facets;
  float x = 0;
  for (std::uint16_t word : words) {
    // Each triangle is one unit wide and x moves by two, so no two facets share a corner.
    facets.push_back(OrvexTest::MakeFacet({0, 0, 1}, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, word));
    x += 2;
  }
  return facets;
}

struct StyleOf {
  std::string id;
  std::array<int, 4> rgba;
};

// The style of a colour: its id is the packed colour, alpha in the top byte.
StyleOf StyleOfColor(int red, int green, int blue, int alpha) {
  std::uint32_t const packed =
      static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(blue) << 16 |
      static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(red);
  return {std::to_string(packed), {red, green, blue, alpha}};
}

// These ids are written out instead of computed, so they also pin the packing that StyleOfColor
// repeats. Opaque black is 255 * 2^24 = 4278190080.
const StyleOf kBlack = {"4278190080", {0, 0, 0, 255}};
const StyleOf kRed = {"4278190335", {255, 0, 0, 255}};
const StyleOf kGreen = {"4278255360", {0, 255, 0, 255}};
const StyleOf kBlue = {"4294901760", {0, 0, 255, 255}};
// 40 * 2^24 + 30 * 2^16 + 20 * 2^8 + 10 = 673059850.
const StyleOf kHeader = {"673059850", {10, 20, 30, 40}};
// Blue from the facet's word with the header's alpha: 40 * 2^24 + 255 * 2^16 = 687800320.
const StyleOf kBlueWithHeaderAlpha = {"687800320", {0, 0, 255, 40}};

// The two flags come last with defaults, so a row names them only when it departs from a coloured
// binary file.
struct ColorCase {
  std::string why;
  std::int32_t schema;
  std::string header;
  std::vector<std::uint16_t> words;
  std::vector<StyleOf> expected; // one per facet; empty when the mesh has no colour
  bool wantColor = true;
  bool ascii = false;
};

std::vector<ColorCase> MakeColorCases() {
  // Under schema 0, 0x001F is red, 0x03E0 green and 0x7C00 blue, and bit 15 means the facet has no
  // colour of its own. Schema 1 swaps red and blue and needs bit 15 set, so 0xFC00 is red and
  // 0x801F blue. If no facet keeps a colour the mesh has none, even with a header colour; if at
  // least one does, the others take the header colour under schema 0 or opaque black.
  std::vector<ColorCase> cases = {
      {"all words 0, schema 0: one opaque black", 0, "", {0, 0, 0}, {kBlack, kBlack, kBlack}},
      {"all words 0, schema 1: none kept", 1, "", {0, 0}, {}},
      {"header colour, word with bit 15 only, blue word",
       0,
       kHeaderText,
       {0x8000, 0x7C00},
       {kHeader, kBlueWithHeaderAlpha}},
      {"schema 1, every word red: uniform, header ignored",
       1,
       kHeaderText,
       {0xFC00, 0xFC00},
       {kRed, kRed}},
      {"schema 1, blue and green words, a facet without word",
       1,
       "",
       {0x801F, 0x83E0, 0x0000},
       {kBlue, kGreen, kBlack}},
      {"schema 0, header colour, no word kept", 0, kHeaderText, {0x8000, 0x8000}, {}},
      {"all words but one equal: per facet", 0, "", {0x001F, 0x001F, 0x03E0}, {kRed, kRed, kGreen}},
      {"colours A, B, A", 0, "", {0x001F, 0x03E0, 0x001F}, {kRed, kGreen, kRed}},
      {"red bits under schema 1 are not kept", 1, "", {0x001F, 0x001F}, {}},
      {"WantColor false", 0, "", {0x001F, 0x03E0}, {}, false},
      {"ASCII file", 0, "", {0x001F, 0x03E0}, {}, true, true},
  };
  // Under schema 0 a word with bit 15 set takes the header colour (opaque
  // black without one), and a red word the header's alpha.
  for (OrvexTest::HeaderColorCase const& row : OrvexTest::HeaderColorCases()) {
    Orvex::Color const& header = row.color;
    std::vector<StyleOf> expected = {kBlack, kRed};
    if (row.found)
      expected = {StyleOfColor(header.Red(), header.Green(), header.Blue(), header.Alpha()),
                  StyleOfColor(255, 0, 0, header.Alpha())};
    // The red word is needed: 0x8000 alone would leave the mesh without colour, and the header's
    // colour could not be seen.
    cases.push_back({"header " + row.name, 0, row.header, {0x8000, 0x001F}, expected});
  }
  return cases;
}

const std::vector<ColorCase>& ColorCases() {
  // Built on the first call, from a running test, when the style constants and header text above
  // are already initialised.
  static const std::vector<ColorCase> cases = MakeColorCases();
  return cases;
}

TEST(StyleTest, FacetColoursBecomeStyles) {
  for (ColorCase const& c : ColorCases()) {
    SCOPED_TRACE(c.why);
    STLProducerOptions options;
    options.SetWantColor(c.wantColor);
    options.SetColorSchema(static_cast<STLProducerOptions::StlColorSchemaEnum>(c.schema));
    auto facets = FacetsWithWords(c.words);
    // ASCII text has no colour word, so that row expects no colour whatever words it lists.
    LoadedStl loaded(c.ascii ? OrvexTest::AsciiStl(facets) : OrvexTest::BinaryStl(facets, c.header),
                     options);
    Orvex::IPolygonMesh* mesh = loaded.Mesh();
    ASSERT_NE(mesh, nullptr);
    // One polygon per word; the loops below index the expected lists by polygon.
    ASSERT_EQ(mesh->PolygonCount(), c.words.size());

    if (c.expected.empty()) {
      Orvex::IdSetSet sets;
      Orvex::IdSet marker;
      // The set starts with one entry, so both clearing it and adding to it would show when there
      // is no value to give.
      marker.Add("marker", true);
      sets.Add(marker, true);
      EXPECT_EQ(mesh->PolygonStyles(sets), Orvex::ValueNotSpecified);
      EXPECT_EQ(sets.Size(), 1u);
      std::uint32_t index = 77;
      EXPECT_EQ(mesh->PolygonStyleIndex(0, index), Orvex::ValueNotSpecified);
      EXPECT_EQ(index, 77u);
      EXPECT_TRUE(loaded.Part()->StyleSet().IsEmpty());
      // Black is not supplied as a stand-by style when the mesh has no colour.
      EXPECT_EQ(loaded.Style(UTF8String(kBlack.id)), nullptr);
      continue;
    }

    // Distinct styles in order of first use; polygons index into them.
    std::vector<std::string> distinct;
    std::vector<std::uint32_t> expectedIndices;
    // For red, green, red this gives the list red, green and the indices 0, 1, 0. The position is
    // taken before appending, so it is right for new ids as well.
    for (StyleOf const& style : c.expected) {
      std::size_t at = 0;
      while (at < distinct.size() && distinct[at] != style.id)
        ++at;
      if (at == distinct.size())
        distinct.push_back(style.id);
      expectedIndices.push_back(static_cast<std::uint32_t>(at));
    }

    Orvex::IdSetSet sets;
    ASSERT_EQ(mesh->PolygonStyles(sets), Orvex::ValueSpecified);
    ASSERT_EQ(sets.Size(), distinct.size());
    Orvex::IdSet styleSet = loaded.Part()->StyleSet();
    ASSERT_EQ(styleSet.Size(), distinct.size());
    for (std::uint32_t k = 0; k < distinct.size(); ++k) {
      // Each entry is a set with a single style id, and entry k matches id k of the part's set.
      ASSERT_EQ(sets.At(k).Size(), 1u);
      EXPECT_EQ(sets.At(k).At(0).Str(), distinct[k]);
      EXPECT_EQ(styleSet.At(k).Str(), distinct[k]);
    }
    for (std::uint32_t polygon = 0; polygon < mesh->PolygonCount(); ++polygon) {
      std::uint32_t index = 99;
      EXPECT_EQ(mesh->PolygonStyleIndex(polygon, index), Orvex::ValueSpecified);
      EXPECT_EQ(index, expectedIndices[polygon]);

      StyleOf const& expected = c.expected[polygon];
      Orvex::IRenderStyle* style = loaded.Style(UTF8String(expected.id));
      ASSERT_NE(style, nullptr) << expected.id;
      EXPECT_EQ(style->Id(), UTF8String(expected.id));
      EXPECT_TRUE(style->Name().IsEmpty());
      // Starts at an arbitrary colour so that a call that writes nothing is noticed.
      Orvex::Color color(1, 2, 3, 4);
      EXPECT_EQ(style->DiffuseColor(color), Orvex::ValueSpecified);
      EXPECT_EQ(color, Orvex::Color(expected.rgba[0], expected.rgba[1], expected.rgba[2],
                                    expected.rgba[3]));
    }
    // Past the last polygon there is no value, and index is left alone.
    std::uint32_t index = 55;
    EXPECT_EQ(mesh->PolygonStyleIndex(mesh->PolygonCount(), index), Orvex::ValueNotSpecified);
    EXPECT_EQ(index, 55u);
  }
}

} // namespace
