/*
 * Copies owner, mode and extended attributes from a file found by folder and name onto an open
 * descriptor. AttributeSource holds the old file open for the whole run, so its status and
 * attributes come from the same file even if the name is changed meanwhile. Fetch sizes and fills
 * the buffers for attribute lists and values, and SplitNames cuts a list into names. A step that
 * fails adds a line to the result instead of throwing, and most failures let the later steps go
 * on.
 */
#include "tools/orvex-stl/output/ReplacedFileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace OrvexTool {

namespace {

// The old file, open for its attributes: for reading where the process may,
// else as a bare reference (O_PATH), reached by name through /proc.
class AttributeSource {
public:
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer. O_NOFOLLOW refuses a
  // symbolic link here, while the O_PATH attempt opens the link itself, which the regular-file
  // check later turns away.
  AttributeSource(int folder, std::string const& name) {
    descriptor_ =
        openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) {
      descriptor_ = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      // The f*xattr calls refuse an O_PATH descriptor, so List and Get then go through the /proc
      // path, which leads to the same open file.
      byPath_ = descriptor_ >= 0;
    }
    if (descriptor_ >= 0)
      procPath_ = "/proc/self/fd/" + std::to_string(descriptor_);
  }
  // A copy would close the same descriptor twice.
  AttributeSource(AttributeSource const&) = delete;
  AttributeSource& operator=(AttributeSource const&) = delete;
  ~AttributeSource() {
    if (descriptor_ >= 0)
      close(descriptor_);
  }

  bool Stat(struct stat& status) const {
    return descriptor_ >= 0 && fstat(descriptor_, &status) == 0;
  }
  ssize_t List(char* names, std::size_t bytes) const {
    return byPath_ ? listxattr(procPath_.c_str(), names, bytes)
                   : flistxattr(descriptor_, names, bytes);
  }
  ssize_t Get(char const* name, void* value, std::size_t bytes) const {
    return byPath_ ? getxattr(procPath_.c_str(), name, value, bytes)
                   : fgetxattr(descriptor_, name, value, bytes);
  }

private:
  // Stays -1 when both opens fail; Stat then returns false and the destructor closes nothing.
  int descriptor_ = -1;
  bool byPath_ = false;
  std::string procPath_;
};

// Calls fill(buffer, size) until the buffer is large enough; -1 with errno
// set on failure. Attributes may grow between the two calls, hence the loop.
template <typename Fill> ssize_t Fetch(std::string& buffer, Fill fill) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    // A null buffer of size 0 asks only for the size. If that says 20 and the data grows to 30
    // before the second call, that call fails with ERANGE and the next round asks again.
    ssize_t const needed = fill(nullptr, 0);
    if (needed <= 0) {
      // Zero is a success with empty content, so an attribute without a value is still copied by
      // the caller.
      buffer.clear();
      return needed;
    }
    buffer.resize(static_cast<std::size_t>(needed));
    ssize_t const got = fill(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return got;
    }
    if (errno != ERANGE)
      return -1;
  }
  errno = ERANGE;
  return -1;
}

// The kernel ends each name with a zero byte: "user.a", 0, "user.b", 0 gives two names and no
// empty third one.
std::vector<std::string> SplitNames(std::string const& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t const end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

std::string Ids(struct stat const& status) {
  return "user " + std::to_string(status.st_uid) + ", group " + std::to_string(status.st_gid);
}

} // namespace

std::vector<std::string> GiveAttributesOfReplacedFile(int folder, std::string const& name,
                                                      int newFile, std::string const& path) {
  std::vector<std::string> notKept;
  AttributeSource const old(folder, name);
  struct stat oldStatus {
  }, newStatus{};
  if (!old.Stat(oldStatus) || !S_ISREG(oldStatus.st_mode) || fstat(newFile, &newStatus) != 0)
    return notKept;

  // Permission bits plus set-user-ID, set-group-ID and sticky. If only the owner cannot be kept,
  // 06755 is cut to 02755 below.
  mode_t mode = oldStatus.st_mode & 07777;
  if (oldStatus.st_uid != newStatus.st_uid || oldStatus.st_gid != newStatus.st_gid) {
    // Without the privilege to give a file away, the group alone may still be
    // one of the process's own.
    if (fchown(newFile, oldStatus.st_uid, oldStatus.st_gid) != 0)
      (void)fchown(newFile, static_cast<uid_t>(-1), oldStatus.st_gid);
    // Read back instead of relying on the return codes, since the second fchown can succeed with
    // only the group changed.
    fstat(newFile, &newStatus);
    if (newStatus.st_uid != oldStatus.st_uid || newStatus.st_gid != oldStatus.st_gid) {
      notKept.push_back("could not keep the owner of " + path + " (" + Ids(oldStatus) +
                        "): the new file belongs to " + Ids(newStatus));
      // A set-id bit would now lend another user's or group's rights.
      if (newStatus.st_uid != oldStatus.st_uid)
        mode &= ~static_cast<mode_t>(S_ISUID);
      if (newStatus.st_gid != oldStatus.st_gid)
        mode &= ~static_cast<mode_t>(S_ISGID);
    }
  }
  if (fchmod(newFile, mode) != 0)
    notKept.push_back("could not keep the mode of " + path + ": " + std::strerror(errno));

  std::string list, value;
  if (Fetch(list, [&](char* names, std::size_t bytes) { return old.List(names, bytes); }) < 0) {
    // ENOTSUP means the file system keeps no such attributes, so there is nothing to report.
    if (errno != ENOTSUP)
      notKept.push_back("could not read the extended attributes of " + path + ": " +
                        std::strerror(errno));
    return notKept;
  }
  std::vector<std::string> const oldNames = SplitNames(list);
  for (std::string const& attribute : oldNames) {
    auto get = [&](char* bytes, std::size_t size) {
      return old.Get(attribute.c_str(), bytes, size);
    };
    // Flags of 0 create the attribute or replace one the new file already has.
    if (Fetch(value, get) < 0 ||
        fsetxattr(newFile, attribute.c_str(), value.data(), value.size(), 0) != 0)
      notKept.push_back("could not keep the extended attribute " + attribute + " of " + path +
                        ": " + std::strerror(errno));
  }
  // The list buffer is reused for the new file's names; oldNames holds its own copies and stays
  // valid. A failed removal is not reported.
  if (Fetch(list, [&](char* names, std::size_t bytes) {
        return flistxattr(newFile, names, bytes);
      }) > 0) {
    for (std::string const& attribute : SplitNames(list))
      if (std::find(oldNames.begin(), oldNames.end(), attribute) == oldNames.end())
        (void)fremovexattr(newFile, attribute.c_str());
  }
  return notKept;
}

} // namespace OrvexTool
