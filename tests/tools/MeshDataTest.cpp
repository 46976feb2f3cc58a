/*
 * Tests ReadMeshData, which copies a mesh from behind the Orvex interfaces into the flat lists of
 * MeshData. A test fills a MeshLists with plain vectors, FakeMesh answers the interface from them,
 * and FakeProducer supplies the render styles that the mesh names by id. The tests then compare
 * the resulting lists, or the error text when the lists contradict each other. Styles are read in
 * two ways, as palette positions per polygon or as colours per polygon, and both must tell the
 * same story.
 */
#include "tools/host/MeshData.h"

#include <orvex/IRenderStyle.h>
#include <orvex/Ids.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace OrvexToolTest {
namespace {

using OrvexHost::MeshData;
using OrvexHost::NormalsRead;
using OrvexHost::PolygonsRead;
using OrvexHost::ReadMeshData;
using OrvexHost::StylesRead;

class FakeStyle : public Orvex::IRenderStyle {
public:
  FakeStyle(std::string id, Orvex::Color color) : id_(std::move(id)), color_(color) {}
  Orvex::UTF8String Id() const override { return Orvex::UTF8String(id_); }
  Orvex::UTF16String Name() const override { return Orvex::UTF16String(); }
  // The colour is reported as specified in every case, so a style from this fake cannot stand for
  // one without a diffuse colour.
  Orvex::IsValueSpecifiedEnum DiffuseColor(Orvex::Color& color) const override {
    color = color_;
    return Orvex::ValueSpecified;
  }

private:
  std::string id_;
  Orvex::Color color_;
};

// What a fake mesh says, whatever a test makes it say.
struct MeshLists {
  std::vector<Orvex::Point3d> vertices;
  std::vector<Orvex::Point3d> normals;
  // Per polygon: vertex indices and normal indices, corner by corner.
  std::vector<std::vector<std::uint32_t>> polygonVertices;
  // Each inner list needs as many entries as the polygon has vertices, because PolygonAt sizes the
  // polygon by its vertex list and passes both lists as bare pointers.
  std::vector<std::vector<std::uint32_t>> polygonNormals;
  std::vector<std::string> styleIds;
  // Per polygon: its style set, or none.
  std::vector<std::optional<std::uint32_t>> polygonStyles;
};

class FakeMesh : public Orvex::IPolygonMesh, MeshLists {
public:
  explicit FakeMesh(MeshLists lists) : MeshLists(std::move(lists)) {}
  Orvex::UTF8String Id() const override { return Orvex::UTF8String("mesh"); }
  Orvex::UTF16String Name() const override { return Orvex::UTF16String(); }
  std::uint32_t VertexCount() const override { return std::uint32_t(vertices.size()); }
  // at() throws std::out_of_range for a bad index. That is a logic_error, which the error test
  // below does not catch, so a reader that fetched past a list instead of reporting it would fail
  // that test.
  Orvex::Point3d VertexAt(std::uint32_t i) const override { return vertices.at(i); }
  std::uint32_t VertexNormalCount() const override { return std::uint32_t(normals.size()); }
  Orvex::Point3d VertexNormalAt(std::uint32_t i) const override { return normals.at(i); }
  std::uint32_t PolygonCount() const override { return std::uint32_t(polygonVertices.size()); }
  Orvex::Polygon PolygonAt(std::uint32_t p) const override {
    Orvex::Polygon polygon(std::uint32_t(polygonVertices.at(p).size()));
    polygon.SetVertexIndices(polygonVertices.at(p).data());
    polygon.SetVertexNormalIndices(polygonNormals.at(p).data());
    return polygon;
  }
  std::uint32_t MeshFlag() const override { return 1; }
  Orvex::IsValueSpecifiedEnum PolygonStyleIndex(std::uint32_t p,
                                                std::uint32_t& index) const override {
    // A polygon beyond the end of the list and one whose entry is empty both count as having no
    // style, and index is then left untouched.
    if (p >= polygonStyles.size() || !polygonStyles[p])
      return Orvex::ValueNotSpecified;
    index = *polygonStyles[p];
    return Orvex::ValueSpecified;
  }
  Orvex::IsValueSpecifiedEnum PolygonStyles(Orvex::IdSetSet& sets) const override {
    if (styleIds.empty())
      return Orvex::ValueNotSpecified;
    // Each id gets a set of its own, added in list order, so a polygon's style index is a position
    // in styleIds.
    for (std::string const& id : styleIds) {
      Orvex::IdSet set;
      set.Add(Orvex::UTF8String(id));
      sets.Add(set);
    }
    return Orvex::ValueSpecified;
  }
};

class FakeProducer : public Orvex::IProducer {
public:
  void AddStyle(std::string const& id, Orvex::Color color) {
    styles_[id] = std::make_unique<FakeStyle>(id, color);
  }
  // Reading a mesh has no need of the root object; a call would throw and fail the test.
  Orvex::RootId RootObjectId() const override { throw std::logic_error("not asked for"); }
  // The producer keeps ownership and the caller gets a plain pointer, valid while the producer
  // lives and the id is not added again. An unknown id gives null, which the test with style
  // 'green' relies on.
  Orvex::IObject* Load(Orvex::UTF8String const& id) override {
    auto found = styles_.find(id.Str());
    return found == styles_.end() ? nullptr : found->second.get();
  }
  // Disposing does nothing, so a style stays loaded and can be asked for again.
  void Dispose(Orvex::UTF8String const&) override {}
  void BeginProcess(Orvex::IdSet const&, Orvex::FilterOptions const*,
                    Orvex::EventManager const*) override {}
  void EndProcess() override {}

private:
  std::map<std::string, std::unique_ptr<FakeStyle>> styles_;
};

// Two triangles and a quad over five vertices, two normals, two styles.
MeshLists ColouredLists() {
  MeshLists mesh;
  // Vertex i is (i, i/2, -i). The vertices all differ and convert to float exactly, so vertex 4
  // can be compared with (4, 2, -4) without a tolerance.
  for (int i = 0; i < 5; ++i)
    mesh.vertices.push_back({double(i), 0.5 * i, -1.0 * i});
  mesh.normals = {{0, 0, 1}, {0, 1, 0}};
  mesh.polygonVertices = {{0, 1, 2}, {2, 3, 4}, {0, 1, 3, 4}};
  mesh.polygonNormals = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}};
  mesh.styleIds = {"red", "blue"};
  // The order blue, red, blue differs from the order of styleIds, so mixing up a polygon's number
  // and its style index would show.
  mesh.polygonStyles = {1, 0, 1};
  return mesh;
}

void AddColouredStyles(FakeProducer& producer) {
  producer.AddStyle("red", Orvex::Color(200, 10, 20, 255));
  // The alpha of 128 shows that transparency is carried through as well as the three colour
  // channels.
  producer.AddStyle("blue", Orvex::Color(1, 2, 250, 128));
}

// Each polygon's vertex indices and normal indices, as the mesh gives them.
std::vector<std::vector<std::uint32_t>> PolygonCorners(MeshData const& mesh, bool normals) {
  std::vector<std::vector<std::uint32_t>> polygons;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    // Going through the corner spans tests how MeshData finds where each polygon starts, which the
    // flat index lists alone would not show.
    OrvexHost::CornerSpan const corners = normals ? mesh.NormalCorners(p) : mesh.Corners(p);
    polygons.emplace_back(corners.begin(), corners.end());
  }
  return polygons;
}

TEST(ReadMeshData, ReadsEveryListAndGivesTheSameColoursAsPositionsOrAsColours) {
  FakeMesh const mesh(ColouredLists());
  FakeProducer producer;
  AddColouredStyles(producer);
  MeshData const positions = ReadMeshData(producer, mesh);
  MeshData const colours =
      ReadMeshData(producer, mesh, NormalsRead::Yes, PolygonsRead::AnyCorners, StylesRead::Colors);

  // Triangles, then a quad: the corners are found for both.
  EXPECT_EQ(PolygonCorners(positions, false), ColouredLists().polygonVertices);
  EXPECT_EQ(PolygonCorners(positions, true), ColouredLists().polygonNormals);
  // The flat list holds the corners of all polygons end to end: 3 + 3 + 4 = 10 entries.
  EXPECT_EQ(positions.vertexIndices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 4, 0, 1, 3, 4}));
  EXPECT_EQ(positions.normalIndices, (std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
  ASSERT_EQ(positions.vertices.size(), 5u);
  EXPECT_EQ(positions.vertices[4], (std::array<float, 3>{4.0f, 2.0f, -4.0f}));
  EXPECT_EQ(positions.normals[1], (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
  ASSERT_EQ(positions.palette.size(), 2u);
  EXPECT_EQ(positions.palette[1].styleId, "blue");
  EXPECT_EQ(positions.polygonPalette, (std::vector<std::uint32_t>{1, 0, 1}));
  EXPECT_TRUE(positions.polygonColors.empty());

  EXPECT_EQ(colours.vertexIndices, positions.vertexIndices);
  EXPECT_EQ(colours.normalIndices, positions.normalIndices);
  EXPECT_EQ(PolygonCorners(colours, false), ColouredLists().polygonVertices);
  EXPECT_TRUE(colours.polygonPalette.empty());
  using Rgba = std::array<std::uint8_t, 4>;
  // The same styles 1, 0, 1 as above, resolved to blue, red, blue; the palette positions stay
  // empty in this mode.
  EXPECT_EQ(colours.polygonColors,
            (std::vector<Rgba>{{1, 2, 250, 128}, {200, 10, 20, 255}, {1, 2, 250, 128}}));
}

TEST(ReadMeshData, WithoutStylesOrNormalsKeepsNoneOfThem) {
  MeshLists lists = ColouredLists();
  lists.styleIds.clear();
  lists.polygonStyles.clear();
  FakeMesh const mesh(lists);
  // No style is added to the producer, as the mesh names none that could be loaded.
  FakeProducer producer;
  MeshData const data =
      ReadMeshData(producer, mesh, NormalsRead::No, PolygonsRead::AnyCorners, StylesRead::Colors);
  EXPECT_TRUE(data.palette.empty());
  EXPECT_TRUE(data.polygonColors.empty());
  EXPECT_TRUE(data.polygonPalette.empty());
  EXPECT_TRUE(data.normals.empty());
  EXPECT_TRUE(data.normalIndices.empty());
  // The number of normals is still recorded when the normals themselves are not read.
  EXPECT_EQ(data.normalCount, 2u);
  EXPECT_EQ(data.vertexIndices.size(), 10u);
}

TEST(ReadMeshData, APaletteTheHostDeclinesLeavesNoStylesAndNoPolygonStyleIsRead) {
  MeshLists lists = ColouredLists();
  // Read, this style would be reported as naming no style set.
  lists.polygonStyles.back() = 7;
  FakeMesh const mesh(lists);
  FakeProducer producer;
  AddColouredStyles(producer);
  for (StylesRead stylesRead : {StylesRead::PalettePositions, StylesRead::Colors}) {
    std::vector<std::string> offered;
    // The callback sees the palette before any polygon's style is read, and returning false
    // declines it. The reading goes on and still delivers the polygons, without styles.
    auto const decline = [&](MeshData const& withPalette) {
      for (OrvexHost::PaletteEntry const& entry : withPalette.palette)
        offered.push_back(entry.styleId);
      return false;
    };
    MeshData const data = ReadMeshData(producer, mesh, NormalsRead::Yes, PolygonsRead::AnyCorners,
                                       stylesRead, {}, decline);
    // The ids pile up over calls, so exactly two entries also show that the palette was offered
    // once.
    EXPECT_EQ(offered, (std::vector<std::string>{"red", "blue"}));
    EXPECT_TRUE(data.palette.empty());
    EXPECT_TRUE(data.polygonPalette.empty());
    EXPECT_TRUE(data.polygonColors.empty());
    EXPECT_EQ(PolygonCorners(data, false), lists.polygonVertices);
  }
}

TEST(ReadMeshData, ReportsATreeThatContradictsItself) {
  struct Case {
    char const* name;
    // Lambdas without captures convert to plain function pointers, so each case can carry its own
    // change to the lists.
    void (*spoil)(MeshLists&);
    PolygonsRead polygonsRead;
    char const* message;
  };
  Case const cases[] = {
      {"vertex past its list, in a triangle",
       [](MeshLists& m) {
         // Vertex 5 is the first index past a list of five, whose last is 4. The message must name
         // it and not the 7 that follows.
         m.polygonVertices[1] = {2, 5, 7};
       },
       PolygonsRead::AnyCorners, "polygon 1 names vertex 5 of 5"},
      {"vertex past its list, in a quad", [](MeshLists& m) { m.polygonVertices[2][3] = 9; },
       PolygonsRead::AnyCorners, "polygon 2 names vertex 9 of 5"},
      {"normal past its list",
       [](MeshLists& m) {
         m.polygonNormals[0] = {0, 0, 2};
       },
       PolygonsRead::AnyCorners, "polygon 0 names normal 2 of 2"},
      {"style set past the palette", [](MeshLists& m) { m.polygonStyles[2] = 2; },
       PolygonsRead::AnyCorners, "polygon 2 names style set 2 of 2"},
      {"polygon without style", [](MeshLists& m) { m.polygonStyles[1].reset(); },
       PolygonsRead::AnyCorners, "polygon 1 has no style index"},
      {"style that cannot be loaded", [](MeshLists& m) { m.styleIds[0] = "green"; },
       PolygonsRead::AnyCorners, "names 'green', which is not a loadable render style"},
      {"quad read as triangles", [](MeshLists&) {}, PolygonsRead::TrianglesOnly,
       "polygon 2 has 4 corners, not 3"},
  };
  for (Case const& c : cases) {
    for (StylesRead stylesRead : {StylesRead::PalettePositions, StylesRead::Colors}) {
      SCOPED_TRACE(c.name);
      // Each pass starts from fresh lists, so one case's damage does not reach the next.
      MeshLists lists = ColouredLists();
      c.spoil(lists);
      FakeMesh const mesh(lists);
      FakeProducer producer;
      AddColouredStyles(producer);
      try {
        ReadMeshData(producer, mesh, NormalsRead::Yes, c.polygonsRead, stylesRead);
        // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
        // still run.
        ADD_FAILURE() << "no error";
      } catch (std::runtime_error const& error) {
        // Only part of the message is required, which leaves the reader free to put more text
        // around it.
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      }
    }
  }
}

} // namespace
} // namespace OrvexToolTest
