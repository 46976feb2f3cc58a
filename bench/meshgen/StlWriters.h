#pragma once

#include "bench/meshgen/TorusSurface.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace OrvexBench {

// Where a writer puts its bytes.
class ByteSink {
public:
  virtual ~ByteSink() = default;
  virtual void Write(const char* bytes, std::size_t byteCount) = 0;
};

// Appends to a string held by the caller.
class StringSink : public ByteSink {
public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(const char* bytes, std::size_t byteCount) override { text_.append(bytes, byteCount); }

private:
  std::string& text_;
};

// Writes to a file through a large buffer; throws std::runtime_error naming
// the path when the file cannot be created or a write fails.
class FileSink : public ByteSink {
public:
  explicit FileSink(std::string const& path);
  FileSink(FileSink const&) = delete;
  FileSink& operator=(FileSink const&) = delete;
  ~FileSink() override;
  void Write(const char* bytes, std::size_t byteCount) override;
  // Flushes and closes; throws when that fails. The destructor closes quietly.
  void Close();

private:
  std::string path_;
  std::FILE* file_;
};

// How the attribute word of each binary record is filled.
enum class AttributeWords {
  Zero,        // every word 0
  RgbPerFacet, // a random 15-bit colour, bit 15 clear (colour schema 0 keeps it)
  BgrPerFacet, // a random 15-bit colour with bit 15 set (colour schema 1 keeps it)
};

// A binary STL file: an 80-byte header naming the mesh (neither "solid" at
// its start nor "COLOR=" in it), the facet count, one 50-byte record per
// facet, little-endian.
void WriteBinaryStl(TorusSurface const& surface, AttributeWords words, ByteSink& sink);

// An ASCII STL file: numbers written as printf's "%e", lines indented by two
// spaces per level, LF line ends, one solid.
void WriteAsciiStl(TorusSurface const& surface, ByteSink& sink);

} // namespace OrvexBench
