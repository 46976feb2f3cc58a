/*
 * Turns a torus into the bytes of an STL file and hands them to a sink in large pieces. Both
 * writers go through the facets in index order and take their geometry from the surface, so the
 * binary and the ASCII file of one surface hold the same facets in the same order. They gather
 * output in a buffer of their own and flush what is left at the end; a file sink must then be
 * closed for late write errors to be seen.
 */
#include "bench/meshgen/StlWriters.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace OrvexBench {

FileSink::FileSink(std::string const& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr)
    throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  // The buffer size has to be set before the first write to the stream; the null pointer leaves
  // the 4 MiB to the C library to allocate.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 22);
}

FileSink::~FileSink() {
  if (file_ != nullptr)
    std::fclose(file_);
}

void FileSink::Write(const char* bytes, std::size_t byteCount) {
  if (std::fwrite(bytes, 1, byteCount, file_) != byteCount)
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

// Clears file_ before closing, so that the destructor does not close the stream a second time when
// this throws. Call it once, after the last Write: buffered bytes may reach the disk only here,
// and so may the error of a full disk.
void FileSink::Close() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0)
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

namespace {

// Shifting gives the same bytes on any host: 1000 (0x3e8) becomes e8 03 00 00.
void PutLittleEndian32(std::uint32_t value, char* out) {
  for (int k = 0; k < 4; ++k)
    out[k] = static_cast<char>((value >> (8 * k)) & 0xffu);
}

std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Appends "%e %e %e\n" of three floats (each widened to double, as printf does).
void AppendTriple(std::string& out, const float* values) {
  // A float in "%e" takes at most 13 characters, as in -1.234568e+38, so a line needs at most 42
  // and is never cut.
  char text[96];
  int const length = std::snprintf(text, sizeof text, "%e %e %e\n", static_cast<double>(values[0]),
                                   static_cast<double>(values[1]), static_cast<double>(values[2]));
  out.append(text, static_cast<std::size_t>(length));
}

} // namespace

void WriteBinaryStl(TorusSurface const& surface, AttributeWords words, ByteSink& sink) {
  char header[84] = {};
  // The limit of 80 includes the terminating zero, so the text cannot run into the facet count at
  // offset 80.
  std::snprintf(header, 80, "orvex-stl-meshgen torus %ux%u, %llu facets", surface.RingCount(),
                surface.SegmentCount(), static_cast<unsigned long long>(surface.FacetCount()));
  PutLittleEndian32(static_cast<std::uint32_t>(surface.FacetCount()), header + 80);
  sink.Write(header, sizeof header);

  constexpr std::size_t kRecordsPerBlock = 1 << 16;
  // The block holds a whole number of 50-byte records, 3276800 bytes in all, so used meets
  // block.size() exactly and no record is split.
  std::vector<char> block(50 * kRecordsPerBlock);
  std::size_t used = 0;
  float facet[12];
  for (std::uint64_t index = 0; index < surface.FacetCount(); ++index) {
    surface.Facet(index, facet);
    char* record = &block[used];
    for (int k = 0; k < 12; ++k)
      PutLittleEndian32(FloatBits(facet[k]), record + 4 * k);
    std::uint16_t word = 0;
    if (words == AttributeWords::RgbPerFacet)
      word = surface.Color15(index);
    else if (words == AttributeWords::BgrPerFacet)
      word = static_cast<std::uint16_t>(0x8000u | surface.Color15(index));
    record[48] = static_cast<char>(word & 0xffu);
    record[49] = static_cast<char>(word >> 8);
    used += 50;
    if (used == block.size()) {
      sink.Write(block.data(), used);
      used = 0;
    }
  }
  // Writes the last, partly filled block; used is 0 here when the facet count is a multiple of
  // 65536.
  sink.Write(block.data(), used);
}

void WriteAsciiStl(TorusSurface const& surface, ByteSink& sink) {
  // Each vertex line is formatted once and reused by the six facets that
  // share the vertex.
  std::string vertexText;
  // The extra last entry marks the end of the text, so the line of vertex v always runs from entry
  // v to entry v + 1, the last vertex included.
  std::vector<std::uint64_t> vertexStart(surface.VertexCount() + 1);
  for (std::uint32_t v = 0; v < surface.VertexCount(); ++v) {
    vertexStart[v] = vertexText.size();
    vertexText += "      vertex ";
    AppendTriple(vertexText, surface.Position(v));
  }
  vertexStart[surface.VertexCount()] = vertexText.size();

  static const char kSolidName[] = "torus";
  std::string out = std::string("solid ") + kSolidName + "\n";
  float facet[12];
  for (std::uint64_t index = 0; index < surface.FacetCount(); ++index) {
    surface.Facet(index, facet);
    out += "  facet normal ";
    AppendTriple(out, facet);
    out += "    outer loop\n";
    for (std::uint32_t corner : surface.Corners(index))
      out.append(vertexText, vertexStart[corner], vertexStart[corner + 1] - vertexStart[corner]);
    out += "    endloop\n  endfacet\n";
    if (out.size() >= (1u << 22)) {
      sink.Write(out.data(), out.size());
      out.clear();
    }
  }
  out += std::string("endsolid ") + kSolidName + "\n";
  sink.Write(out.data(), out.size());
}

} // namespace OrvexBench
