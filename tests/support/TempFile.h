#pragma once

#include <string>

namespace OrvexTest {

// A uniquely named file in the system's temporary folder, holding the given
// bytes, removed when the guard goes out of scope. Safe under ctest -j.
class TempFile {
public:
  explicit TempFile(std::string const& bytes, std::string const& suffix = ".stl");
  TempFile(TempFile const&) = delete;
  TempFile& operator=(TempFile const&) = delete;
  ~TempFile();

  std::string const& Path() const { return path_; }
  std::wstring WidePath() const;

private:
  std::string path_;
};

// A uniquely named empty folder, removed with its content by the guard.
class TempDir {
public:
  TempDir();
  TempDir(TempDir const&) = delete;
  TempDir& operator=(TempDir const&) = delete;
  ~TempDir();

  std::string const& Path() const { return path_; }

private:
  std::string path_;
};

// Reads a whole file; throws std::runtime_error when it cannot.
std::string ReadFileBytes(std::string const& path);

// Converts UTF-8 to a wide string (every code point kept).
std::wstring Widen(std::string const& utf8);

} // namespace OrvexTest
