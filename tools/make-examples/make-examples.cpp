// Writes the binary example files of examples/ into a folder:
//   colored-box.stl   a 20 x 10 x 5 box, each side in its own facet colour
//   solid-header.stl  a tetrahedron in a binary file whose header begins
//                     with "solid"; every attribute word is 0
// The output is byte for byte the same on every run and platform, so the
// committed files can be checked against it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Vec3 = std::array<float, 3>;

struct Facet {
  Vec3 normal;
  Vec3 a, b, c;
  std::uint16_t attribute;
};

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i)
    bytes += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void AppendFloat(std::string& bytes, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendLittleEndian(bytes, bits, 4);
}

// An 80-byte header (padded with zero bytes), the count, one 50-byte record
// per facet.
std::string BinaryStl(std::string header, std::vector<Facet> const& facets) {
  header.resize(80, '\0');
  std::string bytes = header;
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(facets.size()), 4);
  for (Facet const& facet : facets) {
    for (Vec3 const* v : {&facet.normal, &facet.a, &facet.b, &facet.c})
      for (float coordinate : *v)
        AppendFloat(bytes, coordinate);
    AppendLittleEndian(bytes, facet.attribute, 2);
  }
  return bytes;
}

// A colour word with bit 15 clear: red in bits 0-4, green 5-9, blue 10-14.
std::uint16_t ColorWord(unsigned red, unsigned green, unsigned blue) {
  return static_cast<std::uint16_t>(red | green << 5 | blue << 10);
}

// The box from low to high, wound counter-clockwise seen from outside; the
// two facets of side k get words[k]. Sides: -z, +z, -y, +y, -x, +x.
std::vector<Facet> Box(Vec3 low, Vec3 high, std::array<std::uint16_t, 6> words) {
  auto corner = [&](int i) {
    return Vec3{(i & 1) ? high[0] : low[0], (i & 2) ? high[1] : low[1], (i & 4) ? high[2] : low[2]};
  };
  const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<Facet> facets;
  for (int k = 0; k < 6; ++k) {
    Vec3 q[4];
    for (int i = 0; i < 4; ++i)
      q[i] = corner(quads[k][i]);
    facets.push_back({normals[k], q[0], q[1], q[2], words[k]});
    facets.push_back({normals[k], q[0], q[2], q[3], words[k]});
  }
  return facets;
}

// The corner tetrahedron with legs of 10 along the axes: volume 1000 / 6.
std::vector<Facet> Tetrahedron() {
  float const s = 10;
  float const n = 0.57735026f; // 1 / sqrt(3)
  Vec3 const o{0, 0, 0}, x{s, 0, 0}, y{0, s, 0}, z{0, 0, s};
  return {{{0, 0, -1}, o, y, x, 0},
          {{0, -1, 0}, o, x, z, 0},
          {{-1, 0, 0}, o, z, y, 0},
          {{n, n, n}, x, y, z, 0}};
}

bool WriteFile(std::string const& path, std::string const& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make-examples: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-examples OUTPUT-FOLDER\n");
    return 2;
  }
  std::string const folder = argv[1];
  std::array<std::uint16_t, 6> const sides = {ColorWord(31, 0, 0),  ColorWord(0, 31, 0),
                                              ColorWord(0, 0, 31),  ColorWord(31, 31, 0),
                                              ColorWord(0, 31, 31), ColorWord(31, 0, 31)};
  bool ok = WriteFile(folder + "/colored-box.stl",
                      BinaryStl("orvex-stl example: 20 x 10 x 5 box, one colour per side",
                                Box({0, 0, 0}, {20, 10, 5}, sides)));
  ok = WriteFile(
           folder + "/solid-header.stl",
           BinaryStl("solid tetrahedron - a binary file despite its first word", Tetrahedron())) &&
       ok;
  return ok ? 0 : 1;
}
