#pragma once

#include <fstream>
#include <string>

namespace OrvexTool {

// A file that appears under its final name only when it is complete. The
// bytes go to a temporary file in the same folder (so the rename stays on
// one file system); Commit flushes it to disk and renames it over the final
// name. Without Commit, or when Commit fails, the temporary file is removed
// and the final name is left as it was. The temporary file is also removed
// when SIGINT, SIGTERM or SIGHUP end the process while it is open; a write
// past a file-size limit fails like any other write.
class AtomicOutputFile {
public:
  // Throws std::runtime_error naming the folder when no temporary file can
  // be created there.
  explicit AtomicOutputFile(std::string finalPath);
  AtomicOutputFile(AtomicOutputFile const&) = delete;
  AtomicOutputFile& operator=(AtomicOutputFile const&) = delete;
  ~AtomicOutputFile();

  std::ostream& Stream() { return stream_; }
  std::string const& FinalPath() const { return finalPath_; }

  // Prepare then Publish. Throws std::runtime_error naming the final path
  // when a write failed or the file cannot be flushed or renamed; the
  // temporary file is gone then.
  void Commit();
  // Finishes the temporary file: flushed, closed and synced to disk, with
  // the permissions of a new file. Several files that belong together are
  // all prepared before the first is published, so a failed write leaves
  // none of them.
  void Prepare();
  // Renames the prepared temporary file over the final name.
  void Publish();

private:
  void Discard();

  std::string finalPath_;
  std::string tempPath_;
  std::ofstream stream_;
  int slot_ = -1;
  bool prepared_ = false;
  bool committed_ = false;
};

} // namespace OrvexTool
