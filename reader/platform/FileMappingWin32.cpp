#include "reader/platform/FileMapping.h"

#include <orvex/UTF16String.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <limits>

// Windows backend. The file is opened with the wide path as it stands, and
// others may read it but not write or delete it while it is open; an open
// fails while another handle has it open for writing. One read-only mapping
// object covers the whole file; a block is a view of it at a multiple of the
// allocation granularity that GetSystemInfo reports (64 KiB), unmapped when
// given back. The mapping object itself takes no address space, so a file
// larger than the address space can still be read window by window.

namespace Orvex::Stl {
namespace Platform {

namespace {

HANDLE NativeFile(FileHandle const& file) { return reinterpret_cast<HANDLE>(file.native); }

HANDLE NativeMapping(MappingHandle const& mapping) {
  return reinterpret_cast<HANDLE>(mapping.native);
}

} // namespace

NativePath NativePathOf(UTF16String const& path) { return path.Str(); }

FileHandle OpenForReading(NativePath const& path) {
  FileHandle file;
  file.state = FileHandle::Invalid;
  // A zero character would cut the path short and open another file.
  if (path.find(L'\0') != NativePath::npos)
    return file;
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return file;
  // Only a file on disk: a device (NUL, CON, COM1) or a pipe is refused, and
  // so is a folder, should the open of one ever succeed.
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(handle);
    return file;
  }
  file.state = FileHandle::Open;
  file.native = reinterpret_cast<std::intptr_t>(handle);
  return file;
}

std::uint64_t OpenFileSize(FileHandle const& file) {
  if (file.state != FileHandle::Open)
    return 0;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(NativeFile(file), &size) || size.QuadPart < 0)
    return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

MappingHandle CreateReadOnlyMapping(FileHandle const& file, std::uint64_t byteLength) {
  MappingHandle mapping;
  if (file.state != FileHandle::Open || byteLength == 0)
    return mapping;
  // Maximum size 0: the whole file as it is now.
  HANDLE handle = ::CreateFileMappingW(NativeFile(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (handle == nullptr)
    return mapping;
  mapping.native = reinterpret_cast<std::uintptr_t>(handle);
  mapping.byteLength = byteLength;
  return mapping;
}

std::uint64_t AllocationGranularity() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwAllocationGranularity > 0 ? info.dwAllocationGranularity : 65536;
}

const std::uint8_t* MapBlock(MappingHandle const& mapping, std::uint64_t alignedOffset,
                             std::uint64_t byteLength) {
  if (mapping.IsNull() || byteLength == 0 || alignedOffset >= mapping.byteLength ||
      byteLength > mapping.byteLength - alignedOffset ||
      byteLength > std::numeric_limits<SIZE_T>::max() ||
      alignedOffset % AllocationGranularity() != 0)
    return nullptr;
  void* block = ::MapViewOfFile(
      NativeMapping(mapping), FILE_MAP_READ, static_cast<DWORD>(alignedOffset >> 32),
      static_cast<DWORD>(alignedOffset & 0xFFFFFFFFu), static_cast<SIZE_T>(byteLength));
  return static_cast<const std::uint8_t*>(block);
}

void UnmapBlock(const std::uint8_t* block, std::uint64_t byteLength) {
  if (block == nullptr || byteLength == 0)
    return;
  ::UnmapViewOfFile(block);
}

void CloseMapping(MappingHandle& mapping) {
  if (mapping.IsNull())
    return;
  ::CloseHandle(NativeMapping(mapping));
  mapping = MappingHandle();
}

void CloseFile(FileHandle& file) {
  if (file.state == FileHandle::Open)
    ::CloseHandle(NativeFile(file));
  file = FileHandle();
}

} // namespace Platform
} // namespace Orvex::Stl
