/*
 * Puts test files and folders under the system's temporary folder and ties their removal to a
 * guard's lifetime. Each % in a name pattern becomes a random hexadecimal digit, which keeps tests
 * running side by side out of each other's paths.
 */
#include "tests/support/TempFile.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace OrvexTest {

namespace fs = boost::filesystem;

TempFile::TempFile(std::string const& bytes, std::string const& suffix) {
  fs::path path = fs::temp_directory_path() / fs::unique_path("orvex-%%%%-%%%%-%%%%" + suffix);
  path_ = path.string();
  std::ofstream out(path_, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path_);
}

TempFile::~TempFile() {
  // The overload taking an error code reports failure without throwing, which a destructor must
  // not do.
  boost::system::error_code ignored;
  fs::remove(path_, ignored);
}

std::wstring TempFile::WidePath() const { return Widen(path_); }

TempDir::TempDir() {
  fs::path path = fs::temp_directory_path() / fs::unique_path("orvex-dir-%%%%-%%%%-%%%%");
  fs::create_directories(path);
  path_ = path.string();
}

TempDir::~TempDir() {
  boost::system::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFileBytes(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  // An empty file sets failbit on content here, yet str() still returns the empty string.
  content << in.rdbuf();
  return content.str();
}

std::wstring Widen(std::string const& utf8) {
  return Orvex::UTF16String(Orvex::UTF8String(utf8.c_str())).Str();
}

} // namespace OrvexTest
