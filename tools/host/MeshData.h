#pragma once

#include "tools/host/MeshView.h"

#include <orvex/IPolygonMesh.h>
#include <orvex/IProducer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace OrvexHost {

// The mesh as plain arrays, read once through its queries. Coordinates are
// the floats the mesh widened to double. The corners of all polygons stand
// one after another in vertexIndices and normalIndices; Corners(p) and
// NormalCorners(p) give those of polygon p. Read without normals, normals
// and normalIndices are empty and normalCount still gives the mesh's count.
struct MeshData {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 3>> normals;
  std::uint32_t normalCount = 0;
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

  // Ends a polygon: its corners are the vertex indices (and normal indices,
  // when there are normals) added since the previous polygon ended.
  void EndPolygon() {
    if (cornerStarts_.empty() && vertexIndices.size() == 3 * (polygonCount_ + 1))
      ++polygonCount_; // one more triangle: nothing to keep
    else
      EndPolygonOfAnyCorners();
  }

  std::size_t PolygonCount() const { return polygonCount_; }
  CornerSpan Corners(std::size_t polygon) const { return View().Corners(polygon); }
  // Empty when read without normals.
  CornerSpan NormalCorners(std::size_t polygon) const { return View().NormalCorners(polygon); }

  // The arrays as a view, valid while the mesh lives and is not changed.
  MeshView View() const {
    return {vertices, normals,        normalCount,   vertexIndices, normalIndices,
            palette,  polygonPalette, polygonCount_, cornerStarts_};
  }
  operator MeshView() const { return View(); }

private:
  void EndPolygonOfAnyCorners();

  std::size_t polygonCount_ = 0;
  // Where each polygon's corners start, and one past the last corner; left
  // empty while every polygon is a triangle (nearly every STL mesh), whose
  // corners then start at three per polygon.
  std::vector<std::size_t> cornerStarts_;
};

enum class NormalsRead { Yes, No };
// TrianglesOnly: for hosts that keep faces as (n, 3) arrays; a polygon of
// other than three corners is an error.
enum class PolygonsRead { AnyCorners, TrianglesOnly };
// Colors: for hosts that keep a colour per face; polygonColors is filled in
// the pass over the polygons, and no palette positions are kept.
enum class StylesRead { PalettePositions, Colors };
// Told the name of each step of the read-out as it ends ("styles",
// "polygons", "vertices", "normals"), so that a benchmark can time them.
using ReadStepEnd = std::function<void(char const* step)>;
// Asked, once the palette is read and before any polygon, whether the
// mesh's styles are wanted; false leaves the mesh without them (as
// DropColors does), so a host that would drop them reads no polygon style.
using KeepPalette = std::function<bool(MeshData const& withPalette)>;

// Reads every vertex, polygon and polygon style of the mesh, and with
// NormalsRead::Yes every normal and normal index, loading the styles through
// the producer. Each list is read once, in index order, straight into its
// array: the styles first (a handful of calls), then one pass over the
// polygons that takes their corners and styles together, then the vertices
// and the normals. keepPalette, when given and the mesh has styles, decides
// after the styles whether the polygons' styles are read. Throws
// std::runtime_error when the mesh contradicts itself
// (an index past its list, a style set that names no loadable style, a
// colour channel outside 0 to 255), or, with PolygonsRead::TrianglesOnly,
// has a polygon that is not a triangle, so a bad tree is reported rather
// than written out.
MeshData ReadMeshData(Orvex::IProducer& producer, Orvex::IPolygonMesh const& mesh,
                      NormalsRead normalsRead = NormalsRead::Yes,
                      PolygonsRead polygonsRead = PolygonsRead::AnyCorners,
                      StylesRead stylesRead = StylesRead::PalettePositions,
                      ReadStepEnd const& onStepEnd = {}, KeepPalette const& keepPalette = {});

} // namespace OrvexHost
