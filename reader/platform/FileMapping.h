#pragma once

#include <orvex/UTF16String.h>

#include <cstdint>
#include <string>

namespace Orvex::Stl {
namespace Platform {

// The operating-system services behind MappedFile: open a file read-only,
// map the whole file once, and hand out aligned blocks of that mapping. The
// backend (one .cpp per platform) is the only place that makes OS calls.

// A path as the OS's file calls take it, without conversion: UTF-16 on
// Windows, bytes on POSIX. boost::filesystem::path takes the same form
// as its native string, so both see the same file.
#if defined(_WIN32)
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// The wide path in native form: on Windows its UTF-16 as it stands (even a
// lone surrogate, which Windows file names may hold); on POSIX its UTF-8,
// whatever the process locale.
NativePath NativePathOf(UTF16String const& path);

// An open file. Three states, as MappedFile needs them: nothing opened yet,
// an open that failed, and an open file.
struct FileHandle {
  enum State { Null, Invalid, Open };
  State state = Null;
  std::intptr_t native = -1; // backend value; meaningful only when Open
};

// The read-only mapping of a whole file; null when none exists.
struct MappingHandle {
  std::uintptr_t native = 0; // backend value; 0 when there is no mapping
  std::uint64_t byteLength = 0;

  bool IsNull() const { return native == 0; }
};

// Opens an existing regular file for reading; others may read it too, but
// where the platform can refuse it (Windows), not write or delete it while
// it stays open. Anything else (a folder, pipe, socket or device) gives an
// Invalid handle, and the open never waits on it. Invalid also when the file
// cannot be opened at all (missing, no rights, held open for writing by
// another process on Windows), and for a path holding a zero character.
FileHandle OpenForReading(NativePath const& path);

// The size of the open file as the handle sees it now; 0 when unknown.
std::uint64_t OpenFileSize(FileHandle const& file);

// A read-only mapping of the file's first byteLength bytes; null on failure
// (also for byteLength 0, and on POSIX when byteLength does not fit the
// address space).
MappingHandle CreateReadOnlyMapping(FileHandle const& file, std::uint64_t byteLength);

// The unit to which the start of every block must be aligned: the page size
// on POSIX, the allocation granularity (64 KiB) on Windows.
std::uint64_t AllocationGranularity();

// The block of the mapping that starts at alignedOffset (a multiple of the
// granularity) and holds byteLength bytes; null when it does not lie inside
// the mapping or the platform refuses it.
const std::uint8_t* MapBlock(MappingHandle const& mapping, std::uint64_t alignedOffset,
                             std::uint64_t byteLength);

// Gives a block back. Failures are ignored.
void UnmapBlock(const std::uint8_t* block, std::uint64_t byteLength);

// Closes the mapping or the file and makes the handle null. Failures are
// ignored; a null handle is left alone.
void CloseMapping(MappingHandle& mapping);
void CloseFile(FileHandle& file);

} // namespace Platform
} // namespace Orvex::Stl
