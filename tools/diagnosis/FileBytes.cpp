/*
 * Maps a regular file in the constructor and unmaps it in the destructor. A constructor that
 * throws gets no destructor call, so each failure after the open closes the descriptor itself.
 */
#include "tools/diagnosis/FileBytes.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexDiagnosis {

namespace {

[[noreturn]] void ThrowErrno(int error) { throw std::system_error(error, std::generic_category()); }

} // namespace

FileBytes::FileBytes(std::string const& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int const fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    ThrowErrno(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    // Saved first, since close may change errno.
    int const error = errno;
    close(fd);
    ThrowErrno(error);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    throw std::runtime_error("not a regular file");
  }
  size_ = static_cast<std::size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file keeps the null pointer.
  if (size_ > 0) {
    void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      int const error = errno;
      close(fd);
      ThrowErrno(error);
    }
    data_ = data;
  }
  // The mapping stays valid without the descriptor.
  close(fd);
}

FileBytes::~FileBytes() {
  if (data_ != nullptr)
    munmap(data_, size_);
}

} // namespace OrvexDiagnosis
