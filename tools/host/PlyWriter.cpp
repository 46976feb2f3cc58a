/*
 * Writes a mesh as a text header followed by binary vertex and face records. The header fixes the
 * layout, so the records must follow it field for field; withColor decides both whether the colour
 * properties are declared and whether each face carries them. Record bytes gather in a block that
 * goes to the stream whenever it is nearly full and once more at the end.
 */
#include "tools/host/PlyWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvexHost {

namespace {

// Shifts take the lowest byte first whatever the host's byte order: 0x01020304 is appended as 04
// 03 02 01.
void AppendUInt32(std::vector<char>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void AppendFloat(std::vector<char>& bytes, float value) {
  std::uint32_t bits = 0;
  // Copies the bit pattern; a cast would convert the value instead.
  std::memcpy(&bits, &value, sizeof bits);
  AppendUInt32(bytes, bits);
}

// Channels outside 0 to 255 are clamped; a uchar holds nothing else.
char Channel(int value) { return static_cast<char>(value < 0 ? 0 : value > 255 ? 255 : value); }

} // namespace

void WritePly(MeshView const& mesh, std::ostream& out) {
  // Checked before the header, so this refusal leaves the stream untouched.
  if (mesh.vertices.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::runtime_error("PLY int indices cannot reach " +
                             std::to_string(mesh.vertices.size()) + " vertices");
  bool const withColor = !mesh.palette.empty();
  out << "ply\n"
         "format binary_little_endian 1.0\n"
         "comment written by orvex-stl\n"
         "element vertex "
      << mesh.vertices.size()
      << "\n"
         "property float x\n"
         "property float y\n"
         "property float z\n"
         "element face "
      << mesh.PolygonCount()
      << "\n"
         "property list uchar int vertex_indices\n";
  if (withColor)
    out << "property uchar red\n"
           "property uchar green\n"
           "property uchar blue\n"
           "property uchar alpha\n";
  out << "end_header\n";

  // Records are gathered in blocks so the stream sees few large writes.
  std::vector<char> block;
  block.reserve(1 << 16);
  auto flushIfFull = [&] {
    // Reached at 65472 bytes, but tested only after whole records. A face can take 1025 bytes (1 +
    // 255 * 4 + 4), so the block may outgrow its reserve, and the vector then reallocates.
    if (block.size() >= (1u << 16) - 64) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  };
  for (auto const& vertex : mesh.vertices) {
    for (float coordinate : vertex)
      AppendFloat(block, coordinate);
    flushIfFull();
  }
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    CornerSpan const corners = mesh.Corners(p);
    std::size_t const count = corners.size();
    // Found only on reaching the polygon, so the header, and perhaps earlier records, are already
    // in the stream when this throws.
    if (count > 255)
      throw std::runtime_error("polygon " + std::to_string(p) + " has " + std::to_string(count) +
                               " corners; a PLY uchar list holds at most 255");
    block.push_back(static_cast<char>(count));
    for (std::uint32_t vertex : corners)
      AppendUInt32(block, vertex);
    if (withColor) {
      Orvex::Color const& color = mesh.palette[mesh.polygonPalette[p]].color;
      block.push_back(Channel(color.Red()));
      block.push_back(Channel(color.Green()));
      block.push_back(Channel(color.Blue()));
      block.push_back(Channel(color.Alpha()));
    }
    flushIfFull();
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

} // namespace OrvexHost
