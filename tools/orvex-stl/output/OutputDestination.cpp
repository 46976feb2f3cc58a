/*
 * Reduces an output path to an open folder descriptor and a name inside that folder, then
 * classifies what lies under the name. The constructor follows symbolic links one at a time by
 * text, opens the last folder, and examines the name relative to that descriptor. The object owns
 * the descriptor: a move hands it over and the destructor closes it.
 */
#include "tools/orvex-stl/output/OutputDestination.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace OrvexTool {

namespace {

// The kernel follows no more links than this in one path either.
constexpr int kMaxLinks = 40;

[[noreturn]] void Refuse(std::string const& path, std::string const& reason) {
  throw std::runtime_error("cannot write " + path + ": " + reason);
}

// The folder of a path ("." when it names none) and its last component.
void SplitPath(std::string const& path, std::string& folder, std::string& name) {
  // "out.stl" gives "." and "out.stl", and "/out.stl" gives "/" and "out.stl". "dir/" gives an
  // empty name, which the constructor refuses as a folder.
  std::size_t const slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// readlink cuts a long target without saying so. A result that fills the whole buffer may be cut,
// so it is read again into one twice the size. An empty result means that the link could not be
// read.
std::string LinkText(std::string const& linkPath) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t const length = readlink(linkPath.c_str(), buffer.data(), buffer.size());
    if (length < 0)
      return {};
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

} // namespace

OutputDestination::OutputDestination(std::string path, bool force)
    : path_(std::move(path)), targetPath_(path_) {
  std::string& folder = folderPath_;
  // Each round follows one link, and the loop ends at a name that is not a link or cannot be
  // examined.
  for (int links = 0;; ++links) {
    SplitPath(targetPath_, folder, name_);
    if (name_.empty() || name_ == "." || name_ == "..")
      Refuse(path_, std::strerror(EISDIR));
    struct stat found {};
    if (lstat(targetPath_.c_str(), &found) != 0 || !S_ISLNK(found.st_mode))
      break; // whatever else is wrong shows once the folder is opened
    // Forty links have been followed by now, and the name is still a link.
    if (links == kMaxLinks)
      Refuse(path_, std::strerror(ELOOP));
    std::string const target = LinkText(targetPath_);
    if (target.empty())
      Refuse(path_, std::string("cannot read the symbolic link: ") + std::strerror(errno));
    // A relative target counts from the link's own folder: "data/a.stl" linking to "b.stl" becomes
    // "data/b.stl".
    targetPath_ = target[0] == '/' || folder == "." ? target : folder + "/" + target;
    throughLink_ = true;
  }

  folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0)
    Refuse(path_, std::strerror(errno));
  // The destructor does not run for an object whose constructor throws, so the folder has to be
  // closed here.
  try {
    if (fstatat(folder_, name_.c_str(), &existing_, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT)
        Refuse(path_, std::strerror(errno));
      kind_ = Kind::New;
      existing_ = {};
      return;
    }
    mode_t const type = existing_.st_mode & S_IFMT;
    if (type == S_IFREG) {
      kind_ = Kind::RegularFile;
      // AT_EACCESS asks with the effective user and group, which are the ones a write would use.
      // Only EACCES refuses here; other errors do not.
      if (!force && faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        Refuse(path_, std::string(throughLink_ ? "the file it links to, " + targetPath_ + ", is"
                                               : "it is") +
                          " write-protected for you (mode " + ModeText(existing_.st_mode) +
                          "); --force replaces it");
    } else if (type == S_IFIFO || type == S_IFCHR) {
      kind_ = Kind::Stream;
    } else if (type == S_IFDIR) {
      Refuse(path_, std::strerror(EISDIR));
    } else if (type == S_IFLNK) {
      Refuse(path_, "it was replaced by a symbolic link while it was examined");
    } else {
      Refuse(path_, std::string("it is ") + (type == S_IFBLK ? "a block device" : "a socket") +
                        ", not a file to write a mesh to");
    }
  } catch (...) {
    close(folder_);
    throw;
  }
}

OutputDestination::OutputDestination(OutputDestination&& other) noexcept
    : path_(std::move(other.path_)), targetPath_(std::move(other.targetPath_)),
      throughLink_(other.throughLink_), kind_(other.kind_), folder_(other.folder_),
      folderPath_(std::move(other.folderPath_)), name_(std::move(other.name_)),
      existing_(other.existing_) {
  // Keeps the moved-from object from closing the descriptor that now belongs to this one.
  other.folder_ = -1;
}

OutputDestination::~OutputDestination() {
  if (folder_ >= 0)
    close(folder_);
}

bool OutputDestination::IsFile(struct stat const& other) const {
  // For a new file existing_ is all zeros and describes nothing, so the kind is tested first.
  // Inode numbers are unique only within a device, hence both comparisons.
  return kind_ != Kind::New && existing_.st_dev == other.st_dev && existing_.st_ino == other.st_ino;
}

std::string OutputDestination::StreamKindName() const {
  if (kind_ != Kind::Stream)
    return {};
  return S_ISFIFO(existing_.st_mode) ? "a FIFO" : "a character device";
}

} // namespace OrvexTool
