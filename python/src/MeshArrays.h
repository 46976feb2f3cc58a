#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace OrvexPython {

// How the producer is asked to read the file: STLProducerOptions' three
// settings, passed on as given.
struct LoadSettings {
  bool wantColor = true;
  std::int32_t colorSchema = 0;
  std::int32_t unitType = 14;
};

// One style that faces of the mesh use: the first id of its style set and
// that style's diffuse colour.
struct StyleColor {
  std::string id;
  std::uint8_t rgba[4] = {0, 0, 0, 255};
};

// What one load through the producer's public API gave, as flat row-major
// arrays ready to be handed to numpy without a copy. Coordinates are the
// file's 32-bit floats (the mesh widens them to double; narrowing back is
// exact). Faces are triangles: three vertex and three normal indices each.
struct MeshArrays {
  std::string rootId;
  std::string fileId;
  std::optional<std::string> partId;
  std::optional<std::string> meshId;
  // The mesh's length unit, when it states one.
  std::optional<std::int32_t> unit;

  std::vector<float> vertices;            // 3 per vertex
  std::vector<float> normals;             // 3 per normal
  std::vector<std::uint32_t> faces;       // 3 vertex indices per face
  std::vector<std::uint32_t> faceNormals; // 3 normal indices per face
  // One entry per style set of the mesh's PolygonStyles(); empty without.
  std::vector<StyleColor> styles;
  // 4 channels per face from its style's colour; empty without styles.
  std::vector<std::uint8_t> faceColors;

  bool HasMesh() const { return meshId.has_value(); }
  std::size_t FaceCount() const { return faces.size() / 3; }
};

// Loads the file through STLProducer in the host's calling order and reads
// the whole tree into arrays; the producer is gone when this returns. Takes
// no lock and starts no thread, so a caller may run it without holding any
// interpreter lock.
//
// A file without mesh gives empty arrays and no mesh id. Throws
// std::runtime_error when the tree contradicts itself (a face that is not a
// triangle, an index past its list, a style set that names no loadable
// style); exceptions of the producer pass through.
MeshArrays LoadMeshArrays(std::string const& utf8Path, LoadSettings const& settings);

} // namespace OrvexPython
