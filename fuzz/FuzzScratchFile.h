#pragma once

// The fuzz input as a file the reader maps: written to a fresh file in the
// temporary folder (TMPDIR, else /tmp) and removed when this goes out of
// scope. Any failure to write it aborts the run.

#include <orvex/UTF16String.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class FuzzScratchFile {
public:
  FuzzScratchFile(const std::uint8_t* bytes, std::size_t byteCount) : size_(byteCount) {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
            "/orvex-fuzz-XXXXXX.stl";
    int fd = mkstemps(&path_[0], 4);
    if (fd < 0) {
      std::perror("mkstemps");
      std::abort();
    }
    while (byteCount > 0) {
      ssize_t written = write(fd, bytes, byteCount);
      if (written <= 0) {
        std::perror("write");
        std::abort();
      }
      bytes += written;
      byteCount -= static_cast<std::size_t>(written);
    }
    close(fd);
  }
  FuzzScratchFile(FuzzScratchFile const&) = delete;
  FuzzScratchFile& operator=(FuzzScratchFile const&) = delete;
  ~FuzzScratchFile() { unlink(path_.c_str()); }

  std::size_t Size() const { return size_; }

  Orvex::UTF16String WidePath() const {
    return Orvex::UTF16String(std::wstring(path_.begin(), path_.end()));
  }

private:
  std::string path_;
  std::size_t size_;
};
