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

// An 80-byte header holding "COLOR=" (or other text) and four colour bytes
// at the given offset.
std::string HeaderWith(std::size_t offset,
                       std::string const& tag = "COLOR=", std::string const& before = "") {
  std::string header = before;
  header.resize(offset, 'x');
  header += tag;
  header += std::string({10, 20, 30, 40});
  header.resize(80, 'x');
  return header;
}

std::vector<OrvexTest::TestFacet> FacetsWithWords(std::vector<std::uint16_t> const& words) {
  std::vector<OrvexTest::TestFacet> facets;
  float x = 0;
  for (std::uint16_t word : words) {
    facets.push_back(OrvexTest::MakeFacet({0, 0, 1}, {x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, word));
    x += 2;
  }
  return facets;
}

struct StyleOf {
  const char* id;
  std::array<int, 4> rgba;
};

const StyleOf kBlack = {"4278190080", {0, 0, 0, 255}};
const StyleOf kRed = {"4278190335", {255, 0, 0, 255}};
const StyleOf kGreen = {"4278255360", {0, 255, 0, 255}};
const StyleOf kBlue = {"4294901760", {0, 0, 255, 255}};
const StyleOf kHeader = {"673059850", {10, 20, 30, 40}};
const StyleOf kBlueWithHeaderAlpha = {"687800320", {0, 0, 255, 40}};
const StyleOf kRedWithHeaderAlpha = {"671088895", {255, 0, 0, 40}};

struct ColorCase {
  const char* why;
  std::int32_t schema;
  std::string header;
  std::vector<std::uint16_t> words;
  std::vector<StyleOf> expected; // one per facet; empty when the mesh has no colour
  bool wantColor = true;
  bool ascii = false;
};

const std::vector<ColorCase>& ColorCases() {
  static const std::vector<ColorCase> cases = {
      {"all words 0, schema 0: one opaque black", 0, "", {0, 0, 0}, {kBlack, kBlack, kBlack}},
      {"all words 0, schema 1: none kept", 1, "", {0, 0}, {}},
      {"header colour, word with bit 15 only, blue word",
       0,
       HeaderWith(0),
       {0x8000, 0x7C00},
       {kHeader, kBlueWithHeaderAlpha}},
      {"schema 1, every word red: uniform, header ignored",
       1,
       HeaderWith(0),
       {0xFC00, 0xFC00},
       {kRed, kRed}},
      {"schema 1, blue and green words, a facet without word",
       1,
       "",
       {0x801F, 0x83E0, 0x0000},
       {kBlue, kGreen, kBlack}},
      {"schema 0, header colour, no word kept", 0, HeaderWith(0), {0x8000, 0x8000}, {}},
      {"COLOR= at offset 70 is used",
       0,
       HeaderWith(70),
       {0x8000, 0x001F},
       {kHeader, kRedWithHeaderAlpha}},
      {"COLOR= at offset 71 is not", 0, HeaderWith(71), {0x8000, 0x001F}, {kBlack, kRed}},
      {"COLOR= after a zero byte is not found",
       0,
       HeaderWith(8, "COLOR=", std::string("ab\0", 3)),
       {0x8000, 0x001F},
       {kBlack, kRed}},
      {"lower-case color= is not found",
       0,
       HeaderWith(0, "color="),
       {0x8000, 0x001F},
       {kBlack, kRed}},
      {"all words but one equal: per facet", 0, "", {0x001F, 0x001F, 0x03E0}, {kRed, kRed, kGreen}},
      {"colours A, B, A", 0, "", {0x001F, 0x03E0, 0x001F}, {kRed, kGreen, kRed}},
      {"red bits under schema 1 are not kept", 1, "", {0x001F, 0x001F}, {}},
      {"WantColor false", 0, "", {0x001F, 0x03E0}, {}, false},
      {"ASCII file", 0, "", {0x001F, 0x03E0}, {}, true, true},
  };
  return cases;
}

TEST(StyleTest, FacetColoursBecomeStyles) {
  for (ColorCase const& c : ColorCases()) {
    SCOPED_TRACE(c.why);
    STLProducerOptions options;
    options.SetWantColor(c.wantColor);
    options.SetColorSchema(static_cast<STLProducerOptions::StlColorSchemaEnum>(c.schema));
    auto facets = FacetsWithWords(c.words);
    LoadedStl loaded(c.ascii ? OrvexTest::AsciiStl(facets) : OrvexTest::BinaryStl(facets, c.header),
                     options);
    Orvex::IPolygonMesh* mesh = loaded.Mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->PolygonCount(), c.words.size());

    if (c.expected.empty()) {
      Orvex::IdSetSet sets;
      Orvex::IdSet marker;
      marker.Add("marker", true);
      sets.Add(marker, true);
      EXPECT_EQ(mesh->PolygonStyles(sets), Orvex::ValueNotSpecified);
      EXPECT_EQ(sets.Size(), 1u);
      std::uint32_t index = 77;
      EXPECT_EQ(mesh->PolygonStyleIndex(0, index), Orvex::ValueNotSpecified);
      EXPECT_EQ(index, 77u);
      EXPECT_TRUE(loaded.Part()->StyleSet().IsEmpty());
      EXPECT_EQ(loaded.Style(kBlack.id), nullptr);
      continue;
    }

    // Distinct styles in order of first use; polygons index into them.
    std::vector<std::string> distinct;
    std::vector<std::uint32_t> expectedIndices;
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
      ASSERT_EQ(sets.At(k).Size(), 1u);
      EXPECT_EQ(sets.At(k).At(0).Str(), distinct[k]);
      EXPECT_EQ(styleSet.At(k).Str(), distinct[k]);
    }
    for (std::uint32_t polygon = 0; polygon < mesh->PolygonCount(); ++polygon) {
      std::uint32_t index = 99;
      EXPECT_EQ(mesh->PolygonStyleIndex(polygon, index), Orvex::ValueSpecified);
      EXPECT_EQ(index, expectedIndices[polygon]);

      StyleOf const& expected = c.expected[polygon];
      Orvex::IRenderStyle* style = loaded.Style(expected.id);
      ASSERT_NE(style, nullptr) << expected.id;
      EXPECT_EQ(style->Id(), UTF8String(expected.id));
      EXPECT_TRUE(style->Name().IsEmpty());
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
