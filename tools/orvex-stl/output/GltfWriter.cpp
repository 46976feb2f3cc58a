/*
 * Turns a triangle mesh into an in-memory glTF document and streams it out as binary or JSON.
 * WriteGltf first decides which vertices and polygons survive, then counts triangles per palette
 * entry. Those counts fix the layout of a single buffer, positions first and then one index block
 * per entry, which FillIndices fills. The accessors, materials and primitives are built last, from
 * the same offsets and counts, so the counting pass and the filling pass must skip exactly the
 * same polygons.
 */
#include "tools/orvex-stl/output/GltfWriter.h"

#include "tools/geometry/Vec3.h"
#include "tools/host/MeshStatistics.h"
#include "tools/host/PolygonShapes.h"
#include "tools/orvex-stl/geometry/MeshPicture.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace OrvexTool {

namespace {

// Marks a vertex that has no place in the written positions. It is tested before the index is used
// as a position.
constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();

// Rounds up to a multiple of four, so that each index block starts where 32-bit values may lie: 6
// becomes 8, and 8 stays 8.
std::size_t AlignedTo4(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

// The colour channels are 0 to 255 in sRGB and are decoded to linear light, while alpha is only
// scaled: 128 gives about 0.502 and selects BLEND.
tinygltf::Material MaterialOf(std::string name, int red, int green, int blue, int alpha) {
  tinygltf::Material material;
  material.name = std::move(name);
  material.pbrMetallicRoughness.baseColorFactor = {LinearFromSrgb(red), LinearFromSrgb(green),
                                                   LinearFromSrgb(blue), alpha / 255.0};
  // A plastic-like surface: a metallic one shows only reflections, which a
  // viewer without an environment map draws black.
  material.pbrMetallicRoughness.metallicFactor = 0.0;
  material.pbrMetallicRoughness.roughnessFactor = 1.0;
  material.alphaMode = alpha < 255 ? "BLEND" : "OPAQUE";
  material.doubleSided = false;
  return material;
}

// The triangles of one primitive: where its indices go in the buffer.
struct Group {
  // Counted before the layout is made, since the block's size and the offset of the next one
  // follow from it.
  std::size_t triangles = 0;
  std::size_t byteOffset = 0;
  std::size_t cursor = 0; // next index to write, counted in indices
};

// Writes each kept triangle into its palette entry's block, in mesh order. Every group needs its
// byteOffset set and its cursor at zero beforehand, and Index must be the type the blocks were
// sized for. An empty keptIndex or polygonKept means that nothing was dropped.
template <typename Index>
void FillIndices(OrvexHost::MeshData const& mesh, std::vector<std::uint32_t> const& keptIndex,
                 std::vector<std::uint8_t> const& polygonKept, std::vector<Group>& groups,
                 unsigned char* buffer) {
  std::size_t const polygons = mesh.PolygonCount();
  bool const remapped = !keptIndex.empty();
  for (std::size_t p = 0; p < polygons; ++p) {
    if (!polygonKept.empty() && polygonKept[p] == 0)
      continue;
    Group& target = groups[mesh.palette.empty() ? 0 : mesh.polygonPalette[p]];
    Index corners[3];
    for (std::size_t k = 0; k < 3; ++k) {
      std::uint32_t const vertex = mesh.Corners(p)[k];
      corners[k] = static_cast<Index>(remapped ? keptIndex[vertex] : vertex);
    }
    // With a block at byte 48, 16-bit indices and one triangle already written (cursor 3), the
    // next goes to 48 + 3 * 2 = 54. The copy is by bytes because the buffer is untyped.
    std::memcpy(buffer + target.byteOffset + target.cursor * sizeof(Index), corners,
                sizeof corners);
    target.cursor += 3;
  }
}

} // namespace

// The sRGB curve is a straight line near black and a power above it: channel 10 is 0.0392, below
// the threshold, and gives about 0.0030; 255 gives 1.
double LinearFromSrgb(int channel) {
  double const c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

GltfSummary WriteGltf(OrvexHost::MeshData const& mesh, GltfScene const& scene,
                      GltfContainer container, std::ostream& out) {
  // Checked before anything is built, because all later code reads exactly three corners per
  // polygon.
  std::size_t const polygons = mesh.PolygonCount();
  for (std::size_t p = 0; p < polygons; ++p)
    if (mesh.Corners(p).size() != 3)
      throw std::runtime_error("polygon " + std::to_string(p) +
                               " is not a triangle; glTF meshes here are triangles");

  GltfSummary summary;
  // Vertices with a non-finite coordinate are left out of the positions,
  // and with them every polygon that uses one; keptIndex maps the rest.
  std::vector<std::uint32_t> keptIndex;
  std::size_t const vertexCount = mesh.vertices.size();
  // The loop ends at the first non-finite vertex, since the resize makes keptIndex non-empty. A
  // wholly finite mesh leaves the table empty and needs no remapping.
  for (std::size_t v = 0; v < vertexCount && keptIndex.empty(); ++v)
    if (!OrvexGeometry::IsFinite(mesh.vertices[v]))
      keptIndex.resize(vertexCount, kDropped);
  std::vector<std::uint8_t> polygonKept;
  if (!keptIndex.empty()) {
    std::uint32_t next = 0;
    // Closes the gaps while keeping the order: if the middle one of three vertices is not finite,
    // the table reads 0, kDropped, 1.
    for (std::size_t v = 0; v < vertexCount; ++v)
      if (OrvexGeometry::IsFinite(mesh.vertices[v]))
        keptIndex[v] = next++;
    summary.vertices = next;
    polygonKept.resize(polygons, 1);
    // A polygon that uses a dropped vertex must be cleared here, or FillIndices would write
    // kDropped as an index.
    for (std::size_t p = 0; p < polygons; ++p)
      if (OrvexHost::PolygonShapeOf(mesh, p) == OrvexGeometry::PolygonShape::NonFinite) {
        polygonKept[p] = 0;
        ++summary.nonFinitePolygons;
      }
  } else {
    summary.vertices = vertexCount;
  }
  summary.triangles = polygons - summary.nonFinitePolygons;

  // One group per palette entry, at the same position, so polygonPalette indexes it directly; a
  // mesh without a palette has a single group.
  std::vector<Group> groups(mesh.palette.empty() ? 1 : mesh.palette.size());
  for (std::size_t p = 0; p < polygons; ++p)
    if (polygonKept.empty() || polygonKept[p] != 0)
      ++groups[mesh.palette.empty() ? 0 : mesh.polygonPalette[p]].triangles;

  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = scene.generator;
  tinygltf::Node node;
  node.name = scene.nodeName;
  if (scene.metresPerUnit != 1.0)
    node.scale = {scene.metresPerUnit, scene.metresPerUnit, scene.metresPerUnit};
  // STL files are z up, glTF is y up: a quarter turn about x takes z to y.
  double const quarterTurnComponent = std::sqrt(0.5);
  // The order is x, y, z, w. This is a turn of -90 degrees about x, which takes (0, 0, 1) to (0,
  // 1, 0).
  node.rotation = {-quarterTurnComponent, 0.0, 0.0, quarterTurnComponent};

  // glTF allows no empty buffer or accessor, so a mesh without triangles skips all of this and its
  // node refers to no mesh.
  if (summary.triangles > 0) {
    // Index 65535 (and 2^32 - 1) restarts a strip in some APIs: glTF forbids it.
    bool const shortIndices = summary.vertices <= 65535;
    // With 65535 vertices the highest index is 65534, so 16 bits still suffice; one vertex more
    // switches to 32 bits.
    std::size_t const indexBytes = shortIndices ? 2 : 4;
    std::size_t const positionBytes = summary.vertices * 12;
    std::size_t bufferBytes = positionBytes;
    // Four vertices take 48 bytes, so the first group starts at 48. If it holds one triangle of
    // 16-bit indices, its 6 bytes are padded to 8 and the next group starts at 56.
    for (Group& group : groups) {
      group.byteOffset = bufferBytes;
      bufferBytes += AlignedTo4(group.triangles * 3 * indexBytes);
    }
    // A .glb's chunk lengths are 32 bits, and tinygltf's base64 of a .gltf
    // buffer takes a 32-bit length too.
    if (bufferBytes >= std::uint64_t{0xFFFFFFFF} - 64)
      throw std::runtime_error("the mesh takes " + std::to_string(bufferBytes) +
                               " bytes of buffer; a glTF file here holds less than 4 GiB");

    tinygltf::Buffer buffer;
    buffer.data.resize(bufferBytes);
    unsigned char* bytes = buffer.data.data();
    std::size_t at = 0;
    // Must visit the vertices in the order in which keptIndex numbered them, or the indices would
    // point at the wrong positions. Finite vertices that no triangle uses are written too.
    for (std::size_t v = 0; v < vertexCount; ++v) {
      if (!keptIndex.empty() && keptIndex[v] == kDropped)
        continue;
      std::memcpy(bytes + at, mesh.vertices[v].data(), 12);
      at += 12;
    }
    if (shortIndices)
      FillIndices<std::uint16_t>(mesh, keptIndex, polygonKept, groups, bytes);
    else
      FillIndices<std::uint32_t>(mesh, keptIndex, polygonKept, groups, bytes);
    model.buffers.push_back(std::move(buffer));

    // glTF requires a minimum and maximum on a position accessor. They are in the mesh's own units
    // and axes, as the node's scale and rotation apply later.
    OrvexHost::MeshStatistics bounds;
    ComputeFiniteBounds(mesh, bounds);
    tinygltf::BufferView positionView;
    positionView.buffer = 0;
    positionView.byteOffset = 0;
    positionView.byteLength = positionBytes;
    positionView.target = TINYGLTF_TARGET_ARRAY_BUFFER;
    model.bufferViews.push_back(positionView);
    tinygltf::Accessor positions;
    positions.bufferView = 0;
    positions.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    positions.type = TINYGLTF_TYPE_VEC3;
    positions.count = summary.vertices;
    positions.minValues.assign(bounds.boundsMin.begin(), bounds.boundsMin.end());
    positions.maxValues.assign(bounds.boundsMax.begin(), bounds.boundsMax.end());
    model.accessors.push_back(positions);

    tinygltf::Mesh gltfMesh;
    gltfMesh.name = scene.nodeName;
    // A palette entry without triangles gets no view, accessor, material or primitive. Material
    // numbers can therefore differ from palette numbers: if entry 0 is empty, entry 1 uses
    // material 0.
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].triangles == 0)
        continue;
      tinygltf::BufferView view;
      view.buffer = 0;
      view.byteOffset = groups[g].byteOffset;
      // The length leaves out the padding that follows the block.
      view.byteLength = groups[g].triangles * 3 * indexBytes;
      view.target = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
      model.bufferViews.push_back(view);
      tinygltf::Accessor indices;
      indices.bufferView = static_cast<int>(model.bufferViews.size() - 1);
      indices.componentType = shortIndices ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                           : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
      indices.type = TINYGLTF_TYPE_SCALAR;
      indices.count = groups[g].triangles * 3;
      model.accessors.push_back(indices);

      if (mesh.palette.empty()) {
        model.materials.push_back(MaterialOf("no colour", kNeutralGrey.red, kNeutralGrey.green,
                                             kNeutralGrey.blue, kNeutralGrey.alpha));
      } else {
        Orvex::Color const& color = mesh.palette[g].color;
        model.materials.push_back(MaterialOf("style_" + mesh.palette[g].styleId, color.Red(),
                                             color.Green(), color.Blue(), color.Alpha()));
      }
      tinygltf::Primitive primitive;
      // All primitives share the one position accessor, which was pushed first; the index
      // accessors start at 1.
      primitive.attributes["POSITION"] = 0;
      primitive.indices = static_cast<int>(model.accessors.size() - 1);
      primitive.material = static_cast<int>(model.materials.size() - 1);
      primitive.mode = TINYGLTF_MODE_TRIANGLES;
      gltfMesh.primitives.push_back(primitive);
    }
    summary.primitives = gltfMesh.primitives.size();
    model.meshes.push_back(std::move(gltfMesh));
    node.mesh = 0;
  }
  model.nodes.push_back(std::move(node));
  tinygltf::Scene gltfScene;
  gltfScene.nodes.push_back(0);
  model.scenes.push_back(gltfScene);
  model.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  bool const binary = container == GltfContainer::Binary;
  // The stream's state is tested as well as the writer's result, so that a failed write is not
  // reported as success.
  if (!writer.WriteGltfSceneToStream(&model, out, /*prettyPrint=*/!binary, binary) || !out)
    throw std::runtime_error("the glTF document could not be written");
  return summary;
}

} // namespace OrvexTool
