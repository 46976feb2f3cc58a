#pragma once

#include "tools/orvex-stl/DescriptorStreamBuffer.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace OrvexTool {

// A file that appears under its final name only when it is complete. The
// bytes go to a temporary file in the same folder (so the rename stays on
// one file system), created once, exclusively and without following links,
// with the permissions a new file gets under the process umask. Every write
// and the sync go through the descriptor that created it; the file is never
// opened by name again, so a link put in its place cannot redirect the
// bytes. Commit syncs it and renames it over the final name, refusing when
// the temporary name no longer holds the file written. Without Commit, or
// when Commit fails, the temporary file is removed and the final name is
// left as it was. The temporary file is also removed when SIGINT, SIGTERM or
// SIGHUP end the process while it is open; a write past a file-size limit
// fails like any other write.
class AtomicOutputFile {
public:
  // Throws std::runtime_error naming the final path and the cause when no
  // temporary file can be created beside it.
  explicit AtomicOutputFile(std::string finalPath);
  AtomicOutputFile(AtomicOutputFile const&) = delete;
  AtomicOutputFile& operator=(AtomicOutputFile const&) = delete;
  ~AtomicOutputFile();

  std::ostream& Stream() { return stream_; }
  // Appends raw bytes (for writers that hand over blocks through a callback,
  // such as an image library's). False once any write to the file failed;
  // Commit then throws naming the cause.
  bool Write(void const* bytes, std::size_t byteCount);
  std::string const& FinalPath() const { return finalPath_; }

  // Prepare then Publish. Throws std::runtime_error naming the final path
  // when a write failed or the file cannot be synced or renamed; the
  // temporary file is gone then.
  void Commit();
  // Finishes the temporary file: flushed, synced to disk and found still
  // under its name. Several files that belong together are all prepared
  // before the first is published, so a failed write leaves none of them.
  void Prepare();
  // Renames the prepared temporary file over the final name.
  void Publish();

private:
  int CreateTemporary();
  [[noreturn]] void Fail(std::string const& reason);
  void FailUnlessTemporaryIsOurs();
  void Discard();

  std::string finalPath_;
  std::string tempPath_;
  int slot_ = -1;
  std::uint64_t tempDevice_ = 0;
  std::uint64_t tempInode_ = 0;
  int descriptor_;
  DescriptorStreamBuffer buffer_;
  std::ostream stream_;
  bool prepared_ = false;
  bool committed_ = false;
};

// Called with the path of each temporary file right after it is created,
// before anything is written to it. The tool's own definition is weak and
// does nothing; a test links a definition of its own to tamper with the
// file at that moment.
void AfterTemporaryFileCreated(std::string const& temporaryPath);

} // namespace OrvexTool
