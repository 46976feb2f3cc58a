/*
 * Turns a mesh view into OBJ text and the matching material list. WriteObj sends all vertices,
 * then all normals, then the faces through one TextBlock, which gathers lines and passes them to
 * the stream in large pieces; WriteMtl writes straight to the stream. Both take material names
 * from MaterialName, so usemtl and newmtl agree. WriteObj needs a mesh read with normals, because
 * each corner looks up its normal index.
 */
#include "tools/host/ObjWriter.h"

#include "tools/host/FloatText.h"

#include <charconv>
#include <vector>

namespace OrvexHost {

namespace {

std::string MaterialName(PaletteEntry const& entry) { return "style_" + entry.styleId; }

std::string ChannelText(int value) { return FloatText(static_cast<float>(value) / 255.0f); }

// Lines are formatted straight into a block that goes to the stream when
// nearly full: millions of small stream insertions cost more than the
// numbers' formatting.
class TextBlock {
public:
  explicit TextBlock(std::ostream& out) : out_(out), bytes_(kBlockBytes) {}
  // Does not write what is still held, so the user must call Flush after the last Commit.
  ~TextBlock() = default;

  // Room for one line of at most kLineBytes; the caller advances End().
  char* Reserve() {
    // Of 262144 bytes, the block is written out once more than 258048 are used, so a caller that
    // keeps to kLineBytes cannot overrun it.
    if (kBlockBytes - used_ < kLineBytes)
      Flush();
    return bytes_.data() + used_;
  }
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }
  void Append(std::string const& text) {
    // Held lines go out first, so the text, which may be of any length, lands after them.
    Flush();
    out_ << text;
  }
  void Flush() {
    out_.write(bytes_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  static constexpr std::size_t kLineBytes = 4096;

private:
  static constexpr std::size_t kBlockBytes = 1 << 18;
  std::ostream& out_;
  std::vector<char> bytes_;
  std::size_t used_ = 0;
};

void WriteTriples(ConstSpan<std::array<float, 3>> points, const char* tag, TextBlock& block) {
  for (auto const& point : points) {
    char* at = block.Reserve();
    for (const char* t = tag; *t != '\0'; ++t)
      *at++ = *t;
    for (float coordinate : point) {
      *at++ = ' ';
      at = WriteFloatText(at, coordinate);
    }
    *at++ = '\n';
    block.Commit(at);
  }
}

char* WriteIndex(char* at, std::uint32_t index) {
  // Widened before the addition, so index 4294967295 becomes 4294967296 instead of wrapping to 0.
  return std::to_chars(at, at + 24, std::uint64_t{index} + 1).ptr;
}

} // namespace

void WriteObj(MeshView const& mesh, std::string const& mtlFileName, std::ostream& out) {
  TextBlock block(out);
  bool const withMaterials = !mesh.palette.empty();
  block.Append(withMaterials ? "# written by orvex-stl\nmtllib " + mtlFileName + '\n'
                             : "# written by orvex-stl\n");
  WriteTriples(mesh.vertices, "v", block);
  WriteTriples(mesh.normals, "vn", block);
  // One past the last palette position, which no polygon has, so the first polygon names its
  // material too.
  std::size_t currentMaterial = mesh.palette.size();
  // A corner takes at most 2 * 10 digits and three separators.
  constexpr std::size_t kCornersPerChunk = (TextBlock::kLineBytes - 2) / 23;
  for (std::size_t p = 0; p < mesh.PolygonCount(); ++p) {
    if (withMaterials && mesh.polygonPalette[p] != currentMaterial) {
      currentMaterial = mesh.polygonPalette[p];
      block.Append("usemtl " + MaterialName(mesh.palette[currentMaterial]) + '\n');
    }
    char* at = block.Reserve();
    *at++ = 'f';
    std::size_t inChunk = 0;
    CornerSpan const corners = mesh.Corners(p);
    CornerSpan const normals = mesh.NormalCorners(p);
    for (std::size_t c = 0; c < corners.size(); ++c) {
      // 178 corners of 23 bytes make 4094, which with the f and the newline fill 4096 exactly. A
      // longer polygon commits and reserves again without a newline, so its face stays one line of
      // text.
      if (++inChunk > kCornersPerChunk) { // a polygon longer than one line's room
        block.Commit(at);
        at = block.Reserve();
        inChunk = 1;
      }
      *at++ = ' ';
      at = WriteIndex(at, corners[c]);
      *at++ = '/';
      *at++ = '/';
      at = WriteIndex(at, normals[c]);
    }
    *at++ = '\n';
    block.Commit(at);
  }
  block.Flush();
}

void WriteMtl(MeshView const& mesh, std::ostream& out) {
  out << "# written by orvex-stl\n";
  for (PaletteEntry const& entry : mesh.palette) {
    out << "newmtl " << MaterialName(entry) << '\n'
        << "Kd " << ChannelText(entry.color.Red()) << ' ' << ChannelText(entry.color.Green()) << ' '
        << ChannelText(entry.color.Blue()) << '\n'
        << "d " << ChannelText(entry.color.Alpha()) << '\n';
  }
}

} // namespace OrvexHost
