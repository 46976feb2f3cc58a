#pragma once

#include <orvex/UTF8String.h>

#include <cstdint>

namespace Orvex::Stl {
namespace Platform {

// The operating-system services behind MappedFile: open a file read-only,
// map the whole file once, and hand out page-aligned blocks of that mapping.
// The backend (one .cpp per platform) is the only place that makes OS calls.

// An open file. Three states, as MappedFile needs them: nothing opened yet,
// an open that failed, and an open file.
struct FileHandle {
  enum State { Null, Invalid, Open };
  State state = Null;
  std::intptr_t native = -1; // backend value; meaningful only when Open
};

// The read-only mapping of a whole file; null when none exists.
struct MappingHandle {
  const std::uint8_t* base = nullptr; // backend value; null when there is no mapping
  std::uint64_t byteLength = 0;

  bool IsNull() const { return base == nullptr; }
};

// Opens an existing regular file for reading. Anything else (a directory,
// FIFO, socket or device) gives an Invalid handle, and the open never waits
// on it. Invalid also when the file cannot be opened at all, and for a path
// holding a zero byte.
FileHandle OpenForReading(UTF8String const& path);

// The size of the open file as the handle sees it now.
std::uint64_t OpenFileSize(FileHandle const& file);

// A read-only mapping of the file's first byteLength bytes; null on failure
// (also when byteLength does not fit the address space).
MappingHandle CreateReadOnlyMapping(FileHandle const& file, std::uint64_t byteLength);

// The unit to which the start of every block must be aligned.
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
