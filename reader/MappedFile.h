#pragma once

#include "reader/platform/FileMapping.h"

#include <orvex/UTF16String.h>

#include <cstdint>
#include <vector>

namespace Orvex::Stl {

class MappedFile;

// One mapped window of a file. The view owns its block: destroying or
// releasing it gives the block back. An empty view has every field zero.
// A non-empty view has available > 0, base at a multiple of the allocation
// granularity, and data + available never past the end of the file.
class MappedView {
public:
  MappedView() = default;
  MappedView(MappedView const&) = delete;
  MappedView& operator=(MappedView const&) = delete;
  ~MappedView() { Release(); }

  // Gives the block back to its owner and empties the view. Nothing happens
  // to an empty view, nor to a view whose block UnmapAll already gave back.
  void Release();

  bool IsEmpty() const { return base == nullptr; }

  const std::uint8_t* base = nullptr; // start of the block
  const std::uint8_t* data = nullptr; // the byte asked for, inside the block
  MappedFile* owner = nullptr;        // not owning
  std::uint64_t available = 0;        // bytes readable from data
};

// A file opened read-only and mapped whole, handed out as windows that start
// at any byte. Used by one thread; must outlive its views.
class MappedFile {
public:
  MappedFile() = default;
  MappedFile(MappedFile const&) = delete;
  MappedFile& operator=(MappedFile const&) = delete;
  // Gives back every live block, then closes the mapping and the file.
  ~MappedFile();

  // Opens the file and maps it whole. The wide path reaches the OS as
  // UTF-16 on Windows and as UTF-8 on POSIX, whatever the process locale or
  // code page. Others may read the file meanwhile; on Windows nobody may
  // write it (an open fails while another process has it open for
  // writing). False when the file cannot be opened, is not a regular file,
  // is empty or cannot be mapped; what was opened stays open until
  // destruction. Opens at most once: a later call gives false. The size
  // query's boost::filesystem::filesystem_error propagates.
  bool Open(UTF16String const& path);

  // Bytes per window; set before the first MapWindow.
  void SetWindowSize(std::uint64_t windowBytes) { windowSize_ = windowBytes; }

  std::uint64_t FileSize() const { return fileSize_; }

  // Releases what view held, then maps the window that starts exactly at
  // offset: the view offers windowSize bytes from offset on (fewer at the
  // end of the file). Its block starts at offset rounded down to the
  // granularity, so the block is longer than the window by less than a unit.
  // False, with view empty, when offset is at or past the end of the file,
  // when no window size is set, or when the platform refuses.
  bool MapWindow(std::uint64_t offset, MappedView& view);

  // Gives back every live block, in mapping order. Views that still name
  // one of them become inert: releasing them later does nothing.
  void UnmapAll();

  // Number of blocks mapped through this object and not yet given back.
  std::size_t LiveViewCount() const { return liveViews_.size(); }

private:
  friend class MappedView;

  struct LiveBlock {
    const std::uint8_t* base;
    std::uint64_t byteLength;
  };

  void ReleaseBlock(const std::uint8_t* base);

  Platform::FileHandle fileHandle_;
  Platform::MappingHandle mappingHandle_;
  std::uint64_t windowSize_ = 0;
  std::uint64_t fileSize_ = 0;
  std::vector<LiveBlock> liveViews_;
};

} // namespace Orvex::Stl
