#include "reader/MappedFile.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>

namespace Orvex::Stl {

void MappedView::Release() {
  if (base != nullptr && owner != nullptr)
    owner->ReleaseBlock(base);
  base = nullptr;
  data = nullptr;
  owner = nullptr;
  available = 0;
}

MappedFile::~MappedFile() {
  UnmapAll();
  Platform::CloseMapping(mappingHandle_);
  fileSize_ = 0;
  Platform::CloseFile(fileHandle_);
}

bool MappedFile::Open(UTF16String const& path) {
  // One object opens one file; after a failed open it stays failed.
  if (fileHandle_.state != Platform::FileHandle::Null)
    return false;
  // The open and the size query see the path in the OS's own form: a wide
  // boost path would be converted through the process locale on POSIX, a
  // narrow one through the ANSI code page on Windows.
  Platform::NativePath nativePath = Platform::NativePathOf(path);
  fileHandle_ = Platform::OpenForReading(nativePath);
  if (fileHandle_.state != Platform::FileHandle::Open)
    return false;
  fileSize_ = boost::filesystem::file_size(boost::filesystem::path(nativePath));
  // Never map past the end of the file we hold open: the path may have been
  // replaced or the file shortened since the open.
  fileSize_ = std::min(fileSize_, Platform::OpenFileSize(fileHandle_));
  if (fileSize_ == 0)
    return false;
  mappingHandle_ = Platform::CreateReadOnlyMapping(fileHandle_, fileSize_);
  return !mappingHandle_.IsNull();
}

bool MappedFile::MapWindow(std::uint64_t offset, MappedView& view) {
  view.Release();
  if (offset >= fileSize_ || mappingHandle_.IsNull())
    return false;
  std::uint64_t granularity = Platform::AllocationGranularity();
  std::uint64_t aligned = offset - offset % granularity;
  std::uint64_t delta = offset - aligned;
  // The lead-in from the aligned start is mapped on top of the window, so a
  // window offers windowSize bytes wherever it starts.
  std::uint64_t length = windowSize_ + delta;
  if (length > fileSize_ - aligned)
    length = fileSize_ - aligned;
  // A view is never handed out empty (no window size set yet).
  if (length <= delta)
    return false;
  const std::uint8_t* block = Platform::MapBlock(mappingHandle_, aligned, length);
  if (block == nullptr)
    return false;
  liveViews_.push_back(LiveBlock{block, length});
  view.base = block;
  view.data = block + delta;
  view.owner = this;
  view.available = length - delta;
  return true;
}

void MappedFile::UnmapAll() {
  for (LiveBlock const& live : liveViews_)
    Platform::UnmapBlock(live.base, live.byteLength);
  liveViews_.clear();
}

void MappedFile::ReleaseBlock(const std::uint8_t* base) {
  auto found = std::find_if(liveViews_.begin(), liveViews_.end(),
                            [base](LiveBlock const& live) { return live.base == base; });
  if (found == liveViews_.end())
    return;
  Platform::UnmapBlock(found->base, found->byteLength);
  liveViews_.erase(found);
}

} // namespace Orvex::Stl
