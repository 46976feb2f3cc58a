#include "reader/platform/FileMapping.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <limits>
#include <string>

// POSIX backend. The whole file is mapped once, read-only and shared; a block
// is a page-aligned range of that mapping. Giving a block back drops its
// pages (madvise), so each window's memory is released when its view is,
// while the one mapping stays until CloseMapping.
//
// Sharing: the Windows open lets others read the file but not write or delete
// it while it is open. Linux cannot express "others may read but not write":
// it has no mandatory locks, and advisory locks bind only processes that ask
// for them. Another process may therefore change the file while it is
// mapped; a file that shrinks under the mapping can fault (SIGBUS) on access
// to its lost pages.

namespace Orvex::Stl {
namespace Platform {

NativePath NativePathOf(UTF16String const& path) { return UTF8String(path).Str(); }

FileHandle OpenForReading(NativePath const& path) {
  FileHandle file;
  file.state = FileHandle::Invalid;
  // A zero byte would cut the path short and open another file.
  if (path.find('\0') != std::string::npos)
    return file;
  // O_NONBLOCK: opening a FIFO without a writer must not wait. O_NOCTTY: a
  // terminal device never becomes the controlling terminal.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return file;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return file;
  }
  file.state = FileHandle::Open;
  file.native = fd;
  return file;
}

std::uint64_t OpenFileSize(FileHandle const& file) {
  if (file.state != FileHandle::Open)
    return 0;
  struct stat info;
  if (::fstat(static_cast<int>(file.native), &info) != 0 || info.st_size < 0)
    return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

MappingHandle CreateReadOnlyMapping(FileHandle const& file, std::uint64_t byteLength) {
  MappingHandle mapping;
  if (file.state != FileHandle::Open || byteLength == 0 ||
      byteLength > std::numeric_limits<std::size_t>::max())
    return mapping;
  void* base = ::mmap(nullptr, static_cast<std::size_t>(byteLength), PROT_READ, MAP_SHARED,
                      static_cast<int>(file.native), 0);
  if (base == MAP_FAILED)
    return mapping;
  mapping.native = reinterpret_cast<std::uintptr_t>(base);
  mapping.byteLength = byteLength;
  return mapping;
}

std::uint64_t AllocationGranularity() {
  long pageSize = ::sysconf(_SC_PAGESIZE);
  return pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
}

const std::uint8_t* MapBlock(MappingHandle const& mapping, std::uint64_t alignedOffset,
                             std::uint64_t byteLength) {
  if (mapping.IsNull() || byteLength == 0 || alignedOffset >= mapping.byteLength ||
      byteLength > mapping.byteLength - alignedOffset ||
      alignedOffset % AllocationGranularity() != 0)
    return nullptr;
  return reinterpret_cast<const std::uint8_t*>(mapping.native) + alignedOffset;
}

void UnmapBlock(const std::uint8_t* block, std::uint64_t byteLength) {
  if (block == nullptr || byteLength == 0)
    return;
  // The pages are re-read from the file if the range is touched again, so
  // dropping them never loses data.
  ::madvise(const_cast<std::uint8_t*>(block), static_cast<std::size_t>(byteLength), MADV_DONTNEED);
}

void CloseMapping(MappingHandle& mapping) {
  if (mapping.IsNull())
    return;
  ::munmap(reinterpret_cast<void*>(mapping.native), static_cast<std::size_t>(mapping.byteLength));
  mapping = MappingHandle();
}

void CloseFile(FileHandle& file) {
  if (file.state == FileHandle::Open)
    ::close(static_cast<int>(file.native));
  file = FileHandle();
}

} // namespace Platform
} // namespace Orvex::Stl
