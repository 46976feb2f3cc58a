#pragma once

#include <string>

#include <sys/stat.h>

namespace OrvexTool {

// Where an output path leads, found once, before the load, so that the
// checks and the write that follows agree on one file. A symbolic link (and
// a chain of them) is followed to the file it names, which need not exist
// yet; the link itself is never replaced. The folder of that file is held
// open, so the write lands there however the path's folders change later,
// and every name used in it is short (no length is added to the path).
class OutputDestination {
public:
  enum class Kind {
    New,         // nothing under the name yet
    RegularFile, // a regular file, to be replaced
    Stream,      // a FIFO or a character device, written directly
  };

  // Throws std::runtime_error "cannot write PATH: REASON" when the folder
  // cannot be opened, the links loop or run too long, or the destination is
  // a folder, a block device or a socket; and, unless force, when it is a
  // regular file the process may not write in place (its mode or ACL grant
  // no write permission to this user): replacing it would defeat that
  // protection, as rm and mv ask before they do.
  OutputDestination(std::string path, bool force);
  OutputDestination(OutputDestination&& other) noexcept;
  OutputDestination(OutputDestination const&) = delete;
  OutputDestination& operator=(OutputDestination const&) = delete;
  OutputDestination& operator=(OutputDestination&&) = delete;
  ~OutputDestination();

  // The path as given, for messages.
  std::string const& Path() const { return path_; }
  // The file written: Path(), or what its links lead to.
  std::string const& TargetPath() const { return targetPath_; }
  bool ThroughLink() const { return throughLink_; }
  Kind GetKind() const { return kind_; }
  // The open folder of the target, its path, and the target's name in it.
  int FolderDescriptor() const { return folder_; }
  std::string const& FolderPath() const { return folderPath_; }
  std::string const& Name() const { return name_; }
  // The file found under the name (RegularFile and Stream only).
  struct stat const& Existing() const {
    return existing_;
  }

  // True when the destination exists and is the file described (same device
  // and inode).
  bool IsFile(struct stat const& other) const;

  // "a FIFO", "a character device" for a Stream; empty otherwise.
  std::string StreamKindName() const;

private:
  std::string path_;
  std::string targetPath_;
  bool throughLink_ = false;
  Kind kind_ = Kind::New;
  int folder_ = -1;
  std::string folderPath_;
  std::string name_;
  struct stat existing_ {};
};

} // namespace OrvexTool
