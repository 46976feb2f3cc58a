#pragma once

#include "tools/host/DescriptorStreamBuffer.h"
#include "tools/orvex-stl/output/OutputDestination.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace OrvexTool {

// A file that appears under its final name only when it is complete, and
// that takes an existing file's place without losing what was set on it.
//
// The bytes go to a temporary file in the destination's folder (so the
// rename stays on one file system). Where the system and the file system
// allow it, that file is anonymous (O_TMPFILE): it has no name until it is
// complete, so nothing is left behind however the process ends, even by
// SIGKILL. Elsewhere, or with ORVEX_STL_NAMED_TEMPORARY=1 in the environment
// (which the tests use to reach that path), it is created exclusively and
// without following links under a short name, ".orvex-stl-XXXXXX", and is
// removed when SIGINT, SIGTERM or SIGHUP end the process while it is open.
// Either way it gets the permissions a new file gets under the umask, and
// every write, attribute and sync goes through the descriptor that created
// it: the file is never opened by name again, so a link put in its place
// cannot redirect the bytes. A write past a file-size limit fails like any
// other write.
//
// When it replaces a regular file, the new file first gets the old one's
// owner, group, mode, ACL and extended attributes
// (GiveAttributesOfReplacedFile). Commit syncs it, links or renames it over
// the final name (refusing when a named temporary file no longer holds the
// file written) and syncs the folder. Without Commit, or when Commit fails,
// the temporary file is removed and the final name is left as it was.
//
// A destination that is a FIFO or a character device has no file to
// replace: it is opened (a FIFO waits for its reader) and written directly,
// so a failure part-way leaves what was written so far.
class AtomicOutputFile {
public:
  // Resolves finalPath (OutputDestination, without force) and opens the
  // temporary file. Throws std::runtime_error naming the final path and the
  // cause when it cannot.
  explicit AtomicOutputFile(std::string finalPath);
  explicit AtomicOutputFile(OutputDestination destination);
  AtomicOutputFile(AtomicOutputFile const&) = delete;
  AtomicOutputFile& operator=(AtomicOutputFile const&) = delete;
  ~AtomicOutputFile();

  std::ostream& Stream() { return stream_; }
  // Appends raw bytes (for writers that hand over blocks through a callback,
  // such as an image library's). False once any write to the file failed;
  // Commit then throws naming the cause.
  bool Write(void const* bytes, std::size_t byteCount);
  // The path as given.
  std::string const& FinalPath() const { return destination_.Path(); }

  // Prepare then Publish. Throws std::runtime_error naming the final path
  // when a write failed or the file cannot be synced or renamed; the
  // temporary file is gone then.
  void Commit();
  // Finishes the temporary file: flushed, given the replaced file's
  // attributes, synced to disk and (when named) found still under its name.
  // Several files that belong together are all prepared before the first is
  // published, so a failed write leaves none of them.
  void Prepare();
  // Puts the prepared file in place of the final name.
  void Publish();

  // What a user may not expect of how the file was written, one line each,
  // complete once Publish has returned: written through a symbolic link, or
  // directly into a FIFO or device; other names of a replaced file (hard
  // links) that keep the old content; an owner or attribute that could not
  // be kept.
  std::vector<std::string> const& Notes() const { return notes_; }

private:
  int OpenDestination();
  int CreateAnonymous();
  int CreateNamed();
  std::string LinkUnderTemporaryName();
  [[noreturn]] void Fail(std::string const& reason);
  void FailUnlessTemporaryIsOurs();
  void SyncFolder();
  void Discard();

  OutputDestination destination_;
  bool direct_ = false;    // a FIFO or device, written in place
  bool anonymous_ = false; // O_TMPFILE: no name until Publish
  std::string tempName_;   // the temporary file's name in the folder, while it has one
  int slot_ = -1;
  std::uint64_t tempDevice_ = 0;
  std::uint64_t tempInode_ = 0;
  int descriptor_;
  OrvexHost::DescriptorStreamBuffer buffer_;
  std::ostream stream_;
  std::vector<std::string> notes_;
  bool prepared_ = false;
  bool committed_ = false;
};

// Called with the path of each named temporary file right after it is
// created, before anything is written to it. The tool's own definition is
// weak and does nothing; a test links a definition of its own to tamper
// with the file at that moment.
void AfterTemporaryFileCreated(std::string const& temporaryPath);

} // namespace OrvexTool
