#pragma once

#include <orvex/Color.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IProducer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace OrvexHost {

// One style that polygons of the mesh use: the first id of its style set
// and that style's diffuse colour.
struct PaletteEntry {
  std::string styleId;
  Orvex::Color color;
};

// The mesh as plain arrays, read once through its queries. Coordinates are
// the floats the mesh widened to double. Polygon p has the corners
// cornerStarts[p] to cornerStarts[p + 1] - 1 of vertexIndices and
// normalIndices; read as triangles only, cornerStarts is empty and polygon p
// has the corners 3p to 3p + 2. Read without normals, normals and
// normalIndices are empty and normalCount still gives the mesh's count.
struct MeshData {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 3>> normals;
  std::uint32_t normalCount = 0;
  std::vector<std::size_t> cornerStarts;
  bool trianglesOnly = false;
  std::vector<std::uint32_t> vertexIndices;
  std::vector<std::uint32_t> normalIndices;
  // One entry per style set of PolygonStyles(); empty when the mesh has none.
  std::vector<PaletteEntry> palette;
  // One palette position per polygon; empty when the mesh has no styles, or
  // when read with StylesRead::Colors.
  std::vector<std::uint32_t> polygonPalette;
  // With StylesRead::Colors, each polygon's colour (red, green, blue, alpha)
  // instead of its palette position; empty when the mesh has no styles.
  std::vector<std::array<std::uint8_t, 4>> polygonColors;

  std::size_t PolygonCount() const {
    if (trianglesOnly)
      return vertexIndices.size() / 3;
    return cornerStarts.empty() ? 0 : cornerStarts.size() - 1;
  }
};

enum class NormalsRead { Yes, No };
// TrianglesOnly: for hosts that keep faces as (n, 3) arrays; no corner
// starts are kept, and a polygon of other than three corners is an error.
enum class PolygonsRead { AnyCorners, TrianglesOnly };
// Colors: for hosts that keep a colour per face; polygonColors is filled in
// the pass over the polygons, and no palette positions are kept.
enum class StylesRead { PalettePositions, Colors };
// Told the name of each step of the read-out as it ends ("styles",
// "polygons", "vertices", "normals"), so that a benchmark can time them.
using ReadStepEnd = std::function<void(char const* step)>;

// Reads every vertex, polygon and polygon style of the mesh, and with
// NormalsRead::Yes every normal and normal index, loading the styles through
// the producer. Each list is read once, in index order, straight into its
// array: the styles first (a handful of calls), then one pass over the
// polygons that takes their corners and styles together, then the vertices
// and the normals. Throws std::runtime_error when the mesh contradicts itself
// (an index past its list, a style set that names no loadable style, a
// colour channel outside 0 to 255), or, with PolygonsRead::TrianglesOnly,
// has a polygon that is not a triangle, so a bad tree is reported rather
// than written out.
MeshData ReadMeshData(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh,
                      NormalsRead normalsRead = NormalsRead::Yes,
                      PolygonsRead polygonsRead = PolygonsRead::AnyCorners,
                      StylesRead stylesRead = StylesRead::PalettePositions,
                      ReadStepEnd const& onStepEnd = {});

} // namespace OrvexHost
