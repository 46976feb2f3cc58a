#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OrvexDiagnosis {

// The bytes of a regular file, mapped read-only for the object's life (an
// empty file maps nothing and views as empty). Throws std::system_error
// with the operating system's reason when the file cannot be opened,
// examined or mapped, and std::runtime_error when it is not a regular file.
class FileBytes {
public:
  explicit FileBytes(std::string const& path);
  FileBytes(FileBytes const&) = delete;
  FileBytes& operator=(FileBytes const&) = delete;
  ~FileBytes();

  std::string_view View() const { return {static_cast<const char*>(data_), size_}; }

private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

} // namespace OrvexDiagnosis
