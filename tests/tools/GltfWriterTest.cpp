/*
 * Writes small hand-built meshes as glTF and checks what tinygltf parses back from the bytes.
 * Triangles and AddStyle build the input, and a test assigns styles through polygonPalette.
 * WrittenAndRead sends the mesh through both containers and hands back the binary model, whose raw
 * buffer IndicesOf and PositionOf then decode. Those two helpers depend on the layout the writer
 * uses: a single buffer, with the positions in accessor 0.
 */
#include "tools/orvex-stl/output/GltfWriter.h"
#include "tools/orvex-stl/geometry/MeshPicture.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace OrvexToolTest {
namespace {

using OrvexHost::MeshData;
using OrvexTool::GltfContainer;
using OrvexTool::GltfScene;
using OrvexTool::GltfSummary;
using OrvexTool::WriteGltf;

// One of each kind of non-finite value, so that a check for NaN alone would not pass the tests.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A mesh read as triangles, as export reads it for glTF.
MeshData Triangles(std::vector<std::array<float, 3>> vertices,
                   std::vector<std::uint32_t> vertexIndices) {
  // Indices are not checked against the vertices, so a test may add its vertices afterwards, as
  // the one on index width does.
  MeshData mesh;
  mesh.vertices = std::move(vertices);
  // Takes whole triples only: five indices give one triangle and the last two are dropped.
  for (std::size_t c = 0; c + 3 <= vertexIndices.size(); c += 3) {
    mesh.vertexIndices.insert(mesh.vertexIndices.end(), vertexIndices.begin() + c,
                              vertexIndices.begin() + c + 3);
    // Closes the polygon after its three corners are in; the mesh is built polygon by polygon, not
    // as a bare index list.
    mesh.EndPolygon();
  }
  return mesh;
}

// A style's position in the palette is the number polygonPalette refers to, so the order of calls
// matters: the first style added is 0. The id reappears in the material's name, as in style_11.
void AddStyle(MeshData& mesh, std::string id, int r, int g, int b, int a) {
  mesh.palette.push_back({std::move(id), Orvex::Color(r, g, b, a)});
}

// Writes the mesh in both containers, reads each back with tinygltf, and
// returns the binary one; both must agree.
tinygltf::Model WrittenAndRead(MeshData const& mesh, GltfSummary* summary = nullptr,
                               double metresPerUnit = 0.001) {
  GltfScene const scene{"orvex-stl test", "part.stl", metresPerUnit};
  tinygltf::Model models[2];
  GltfContainer const containers[2] = {GltfContainer::Binary, GltfContainer::Embedded};
  for (int i = 0; i < 2; ++i) {
    std::ostringstream out;
    GltfSummary const written = WriteGltf(mesh, scene, containers[i], out);
    // Set on both passes, so the caller ends up with the summary of the embedded container.
    if (summary != nullptr)
      *summary = written;
    std::string const bytes = out.str();
    std::string error, warning;
    tinygltf::TinyGLTF loader;
    // The two containers need different loaders: the binary one takes raw bytes, the other JSON
    // text. Both take the length as unsigned.
    bool const loaded =
        i == 0 ? loader.LoadBinaryFromMemory(&models[i], &error, &warning,
                                             reinterpret_cast<unsigned char const*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()))
               : loader.LoadASCIIFromString(&models[i], &error, &warning, bytes.data(),
                                            static_cast<unsigned>(bytes.size()), "");
    // Not an ASSERT, since those return without a value and this function returns a model. After a
    // failed load the checks below still run, on whatever was parsed.
    EXPECT_TRUE(loaded) << error << warning;
  }
  EXPECT_EQ(models[0].buffers.size(), models[1].buffers.size());
  // A mesh without a finite triangle has no buffer in either container, so element 0 may not
  // exist.
  if (!models[0].buffers.empty() && !models[1].buffers.empty()) {
    // Equal bytes let the tests inspect just the binary model and still speak for the embedded
    // one.
    EXPECT_EQ(models[0].buffers[0].data, models[1].buffers[0].data);
  }
  EXPECT_EQ(models[0].asset.generator, "orvex-stl test");
  return models[0];
}

// The values of an index accessor, whatever its width.
std::vector<std::uint32_t> IndicesOf(tinygltf::Model const& model, int accessorIndex) {
  tinygltf::Accessor const& accessor = model.accessors[accessorIndex];
  tinygltf::BufferView const& view = model.bufferViews[accessor.bufferView];
  // Both offsets count: the view's place in the buffer and the accessor's place in the view.
  // Indices are taken as tightly packed.
  unsigned char const* at = model.buffers[0].data.data() + view.byteOffset + accessor.byteOffset;
  std::vector<std::uint32_t> values;
  for (std::size_t i = 0; i < accessor.count; ++i) {
    // Any type other than 16-bit is read as 32-bit, so a test that cares about the width checks
    // componentType itself.
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t value;
      // memcpy because the address comes from a byte array and need not be aligned for the integer
      // type.
      std::memcpy(&value, at + 2 * i, 2);
      values.push_back(value);
    } else {
      std::uint32_t value;
      std::memcpy(&value, at + 4 * i, 4);
      values.push_back(value);
    }
  }
  return values;
}

// Expects accessor 0 to start where its view starts, with three packed floats per vertex: vertex 2
// begins 24 bytes in. The vertex number is one in the written file, which can differ from the
// mesh's when vertices were dropped.
std::array<float, 3> PositionOf(tinygltf::Model const& model, std::uint32_t vertex) {
  tinygltf::BufferView const& view = model.bufferViews[model.accessors[0].bufferView];
  std::array<float, 3> position;
  std::memcpy(position.data(), model.buffers[0].data.data() + view.byteOffset + 12 * vertex, 12);
  return position;
}

// The four faces of a tetrahedron share four vertices. Polygon 1 alone has style 0, so the first
// primitive holds 0, 3, 1 and the second holds the other three faces.
TEST(GltfWriterTest, OnePrimitiveAndMaterialPerStyleWithLinearColoursAndBlendForTranslucency) {
  MeshData mesh =
      Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2});
  AddStyle(mesh, "11", 255, 128, 0, 255);
  AddStyle(mesh, "22", 10, 200, 255, 128);
  mesh.polygonPalette = {1, 0, 1, 1}; // styles interleaved: each primitive keeps file order
  tinygltf::Model const model = WrittenAndRead(mesh);

  ASSERT_EQ(model.meshes.size(), 1u);
  std::vector<tinygltf::Primitive> const& primitives = model.meshes[0].primitives;
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(IndicesOf(model, primitives[0].indices), (std::vector<std::uint32_t>{0, 3, 1}));
  EXPECT_EQ(IndicesOf(model, primitives[1].indices),
            (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 3, 2}));
  for (tinygltf::Primitive const& primitive : primitives) {
    EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
    EXPECT_EQ(primitive.attributes.size(), 1u) << "positions only, no normals";
    // Both primitives point at the same position accessor: vertices are shared between styles, not
    // copied for each.
    EXPECT_EQ(primitive.attributes.at("POSITION"), 0);
    EXPECT_EQ(model.accessors[primitive.indices].componentType,
              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  }

  struct MaterialCase {
    const char* name;
    std::vector<double> baseColor; // sRGB 128 is 0.2158605 in linear light, 10 is 0.0030353
    const char* alphaMode;
  };
  // Alpha does not go through the sRGB curve: 128 stays 128 / 255, about 0.502, while the same
  // value as green becomes 0.2158605. Any alpha below 255, as here, has to switch the mode to
  // BLEND for viewers to show it.
  const MaterialCase expected[] = {{"style_11", {1.0, 0.2158605, 0.0, 1.0}, "OPAQUE"},
                                   {"style_22", {0.0030353, 0.5775804, 1.0, 128 / 255.0}, "BLEND"}};
  for (std::size_t m = 0; m < 2; ++m) {
    SCOPED_TRACE(expected[m].name);
    // Looked up through the primitive, so the test checks that each primitive is tied to its own
    // style, not merely that both materials exist.
    tinygltf::Material const& material = model.materials[primitives[m].material];
    EXPECT_EQ(material.name, expected[m].name);
    EXPECT_EQ(material.alphaMode, expected[m].alphaMode);
    EXPECT_FALSE(material.doubleSided);
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    // The expected colours are written to seven decimals, which sets the tolerance.
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(material.pbrMetallicRoughness.baseColorFactor[c], expected[m].baseColor[c], 5e-7);
  }

  // The unit and the up axis are the node's: millimetres to metres, z up to y up.
  ASSERT_EQ(model.nodes.size(), 1u);
  EXPECT_EQ(model.nodes[0].mesh, 0);
  EXPECT_EQ(model.nodes[0].scale, (std::vector<double>{0.001, 0.001, 0.001}));
  ASSERT_EQ(model.nodes[0].rotation.size(), 4u);
  // glTF stores quaternions as x, y, z, w. This one is a turn of -90 degrees about x, which takes
  // (x, y, z) to (x, z, -y).
  EXPECT_NEAR(model.nodes[0].rotation[0], -std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(model.nodes[0].rotation[3], std::sqrt(0.5), 1e-15);
  EXPECT_EQ(model.scenes.size(), 1u);
  EXPECT_EQ(model.defaultScene, 0);
}

TEST(GltfWriterTest, MeshWithoutStylesGetsOneNeutralGreyMaterialAndNoScaleForMetres) {
  tinygltf::Model const model =
      WrittenAndRead(Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}), nullptr, 1.0);
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_NEAR(model.materials[0].pbrMetallicRoughness.baseColorFactor[0],
              OrvexTool::LinearFromSrgb(OrvexTool::kNeutralGrey.red), 1e-12);
  // A factor of 1 is glTF's default scale, so the property is left out and tinygltf reports an
  // empty vector.
  EXPECT_TRUE(model.nodes[0].scale.empty());
}

// Index 65535 is reserved, so 16-bit indices serve up to 65535 vertices.
TEST(GltfWriterTest, IndicesAreSixteenBitsUpTo65535Vertices) {
  // The two counts sit on either side of the limit: with 65535 vertices the highest index is
  // 65534, with 65536 it would be the reserved 65535.
  for (std::uint32_t const vertexCount : {65535u, 65536u}) {
    SCOPED_TRACE(vertexCount);
    // The triangle uses the first vertex and the last two. The same indices are expected back, so
    // finite vertices that no triangle uses must keep their places.
    MeshData mesh = Triangles({}, {0, vertexCount - 2, vertexCount - 1});
    // v % 7 keeps the three corners off a common line, so the triangle has an area for both
    // counts.
    for (std::uint32_t v = 0; v < vertexCount; ++v)
      mesh.vertices.push_back({static_cast<float>(v), static_cast<float>(v % 7), 0});
    tinygltf::Model const model = WrittenAndRead(mesh);
    int const indices = model.meshes[0].primitives[0].indices;
    EXPECT_EQ(model.accessors[indices].componentType, vertexCount == 65535
                                                          ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                                          : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    EXPECT_EQ(IndicesOf(model, indices),
              (std::vector<std::uint32_t>{0, vertexCount - 2, vertexCount - 1}));
  }
}

// Vertex 0 is NaN and vertex 4 infinite, so polygons 1 and 2 go and polygons 0 and 3 stay. Those
// two use vertices 1, 2 and 3, which leaves three vertices and one style.
TEST(GltfWriterTest, PolygonsWithANonFiniteCornerAreLeftOutAndTheRestRemapped) {
  MeshData mesh = Triangles({{kNaN, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 5, -1}, {0, kInf, 0}},
                            {1, 2, 3, 0, 1, 2, 3, 2, 4, 3, 2, 1});
  AddStyle(mesh, "1", 255, 0, 0, 255);
  AddStyle(mesh, "2", 0, 0, 255, 255);
  mesh.polygonPalette = {0, 1, 1, 0}; // style 2 keeps no polygon: no primitive, no material
  GltfSummary summary;
  tinygltf::Model const model = WrittenAndRead(mesh, &summary);
  EXPECT_EQ(summary.nonFinitePolygons, 2u);
  EXPECT_EQ(summary.triangles, 2u);
  EXPECT_EQ(summary.vertices, 3u);
  EXPECT_EQ(summary.primitives, 1u);

  tinygltf::Accessor const& positions = model.accessors[0];
  EXPECT_EQ(positions.count, 3u);
  // The limits cover the kept vertices alone; a NaN or infinity in them could not be written as a
  // JSON number.
  EXPECT_EQ(positions.minValues, (std::vector<double>{0, 0, -1}));
  EXPECT_EQ(positions.maxValues, (std::vector<double>{4, 5, 0}));
  ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
  EXPECT_EQ(model.materials.size(), 1u);
  std::vector<std::uint32_t> const indices =
      IndicesOf(model, model.meshes[0].primitives[0].indices);
  // Compares corner positions instead of index values, so the test does not fix how the kept
  // vertices are renumbered, while corner order and winding still have to match.
  std::vector<std::array<float, 3>> corners;
  for (std::uint32_t index : indices)
    corners.push_back(PositionOf(model, index));
  EXPECT_EQ(corners, (std::vector<std::array<float, 3>>{
                         {0, 0, 0}, {4, 0, 0}, {0, 5, -1}, {0, 5, -1}, {4, 0, 0}, {0, 0, 0}}));
}

// No triangle left: a scene whose node holds no mesh, and no buffer.
TEST(GltfWriterTest, AMeshWithoutAFiniteTriangleGivesAnEmptyNode) {
  // Two ways to have no triangle: no input at all, and one polygon lost to its NaN corner. The
  // second still has two finite vertices, and they must not bring a buffer into being.
  for (MeshData const& mesh :
       {MeshData{}, Triangles({{kNaN, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2})}) {
    GltfSummary summary;
    tinygltf::Model const model = WrittenAndRead(mesh, &summary);
    EXPECT_EQ(summary.triangles, 0u);
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.buffers.empty());
    ASSERT_EQ(model.nodes.size(), 1u);
    // tinygltf uses -1 for a node that names no mesh.
    EXPECT_EQ(model.nodes[0].mesh, -1);
  }
}

// The curve has two branches that meet near 0.04045. 10 / 255 is about 0.039 and falls on the
// straight part, divided by 12.92; 188 / 255 is about 0.737 and takes the power branch. The two
// ends must be exact, so that full and zero channels come out as 1 and 0 without rounding.
TEST(GltfWriterTest, LinearFromSrgbFollowsTheSrgbCurve) {
  EXPECT_EQ(OrvexTool::LinearFromSrgb(0), 0.0);
  EXPECT_EQ(OrvexTool::LinearFromSrgb(255), 1.0);
  EXPECT_NEAR(OrvexTool::LinearFromSrgb(10), 10 / 255.0 / 12.92, 1e-15); // the linear toe
  EXPECT_NEAR(OrvexTool::LinearFromSrgb(188), 0.5028865, 1e-7);
}

} // namespace
} // namespace OrvexToolTest
