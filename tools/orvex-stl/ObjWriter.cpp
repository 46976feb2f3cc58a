/*
 * Writes a MeshData as OBJ text and its palette as the matching MTL text. Both take their names
 * from MaterialName, so each usemtl line finds its newmtl entry. With an empty palette the OBJ
 * names no materials.
 */
#include "tools/orvex-stl/ObjWriter.h"

#include "tools/orvex-stl/FloatText.h"

namespace OrvexTool {

namespace {

std::string MaterialName(PaletteEntry const& entry) { return "style_" + entry.styleId; }

// Maps a channel from 0..255 to 0..1: 255 gives 1 and 51 gives 0.2.
std::string ChannelText(int value) { return FloatText(static_cast<float>(value) / 255.0f); }

void WriteTriples(std::vector<std::array<float, 3>> const& points, const char* tag,
                  std::ostream& out) {
  for (auto const& point : points)
    out << tag << ' ' << FloatText(point[0]) << ' ' << FloatText(point[1]) << ' '
        << FloatText(point[2]) << '\n';
}

} // namespace

void WriteObj(MeshData const& mesh, std::string const& mtlFileName, std::ostream& out) {
  out << "# written by orvex-stl\n";
  bool const withMaterials = !mesh.palette.empty();
  if (withMaterials)
    out << "mtllib " << mtlFileName << '\n';
  WriteTriples(mesh.vertices, "v", out);
  WriteTriples(mesh.normals, "vn", out);
  // Starts at a value that is no palette index, so the first polygon emits a usemtl line; later
  // ones do so only when the material changes.
  std::size_t currentMaterial = mesh.palette.size();
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    if (withMaterials && mesh.polygonPalette[p] != currentMaterial) {
      currentMaterial = mesh.polygonPalette[p];
      out << "usemtl " << MaterialName(mesh.palette[currentMaterial]) << '\n';
    }
    out << 'f';
    // OBJ counts from 1, so vertex 0 with normal 2 is written as 1//3. Widening before the
    // addition keeps the largest 32-bit index from wrapping to 0.
    for (std::size_t c = mesh.cornerStarts[p]; c < mesh.cornerStarts[p + 1]; ++c)
      out << ' ' << std::uint64_t{mesh.vertexIndices[c]} + 1 << "//"
          << std::uint64_t{mesh.normalIndices[c]} + 1;
    out << '\n';
  }
}

void WriteMtl(MeshData const& mesh, std::ostream& out) {
  out << "# written by orvex-stl\n";
  for (PaletteEntry const& entry : mesh.palette) {
    out << "newmtl " << MaterialName(entry) << '\n'
        << "Kd " << ChannelText(entry.color.Red()) << ' ' << ChannelText(entry.color.Green()) << ' '
        << ChannelText(entry.color.Blue()) << '\n'
        << "d " << ChannelText(entry.color.Alpha()) << '\n';
  }
}

} // namespace OrvexTool
