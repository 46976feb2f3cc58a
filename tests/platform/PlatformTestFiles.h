#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace PlatformTest {

// A uniquely named empty folder in the system's temporary folder, removed
// with its content when the guard goes out of scope. Safe under ctest -j.
class TempFolder {
public:
  TempFolder();
  TempFolder(TempFolder const&) = delete;
  TempFolder& operator=(TempFolder const&) = delete;
  ~TempFolder();

  std::filesystem::path const& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Writes bytes as the whole file; false when it cannot.
bool WriteFileBytes(std::filesystem::path const& path, std::string const& bytes);

// Pieces of a sparse file: bytes written at a file offset.
using FilePieces = std::vector<std::pair<std::uint64_t, std::string>>;

// Makes path a file of byteLength bytes that occupies about the disk space
// of its pieces only, zero elsewhere. Gives "" when it did, and otherwise
// why not (the file system makes no holes, or refused); the file is then
// removed.
std::string MakeSparseFile(std::filesystem::path const& path, std::uint64_t byteLength,
                           FilePieces const& pieces);

} // namespace PlatformTest
