#include "tools/orvex-stl/output/AtomicOutputFile.h"

#include "tools/orvex-stl/output/ReplacedFileAttributes.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexTool {

namespace {

// Named temporary files still open, for the signal handler to remove. Fixed
// storage: the handler may only call async-signal-safe functions.
constexpr int kSlots = 4;
constexpr std::size_t kNameBytes = 32;
struct PendingName {
  int folder;
  char name[kNameBytes];
};
PendingName pendingNames[kSlots];
volatile std::sig_atomic_t pendingInUse[kSlots];

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Names tried before giving up when others already exist in the folder.
constexpr int kNameAttempts = 100;

extern "C" void RemovePendingAndReraise(int signalNumber) {
  for (int i = 0; i < kSlots; ++i)
    if (pendingInUse[i])
      unlinkat(pendingNames[i].folder, pendingNames[i].name, 0);
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void InstallHandlersOnce() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  for (int signalNumber : kCleanupSignals) {
    struct sigaction action {};
    action.sa_handler = RemovePendingAndReraise;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
  }
  // Past a file-size limit a write then fails with EFBIG and takes the
  // ordinary error path, instead of the process dumping core.
  std::signal(SIGXFSZ, SIG_IGN);
}

// Holds the cleanup signals back while in scope, so none lands between
// giving a temporary file a name and recording it for the handler.
class CleanupSignalsBlocked {
public:
  CleanupSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : kCleanupSignals)
      sigaddset(&blocked, signalNumber);
    sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  CleanupSignalsBlocked(CleanupSignalsBlocked const&) = delete;
  CleanupSignalsBlocked& operator=(CleanupSignalsBlocked const&) = delete;
  ~CleanupSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
  sigset_t previous_;
};

int ClaimSlot(int folder, std::string const& name) {
  if (name.size() >= kNameBytes)
    return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!pendingInUse[i]) {
      pendingNames[i].folder = folder;
      std::memcpy(pendingNames[i].name, name.c_str(), name.size() + 1);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      pendingInUse[i] = 1;
      return i;
    }
  }
  return -1;
}

void ReleaseSlot(int slot) {
  if (slot >= 0)
    pendingInUse[slot] = 0;
}

// A short name that says what left it, should the process die before it is
// renamed: ".orvex-stl-" and six letters or digits, as mkstemp uses, drawn
// from the system's random source.
std::string TemporaryName() {
  static char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string name = ".orvex-stl-XXXXXX";
  for (std::size_t i = name.size() - 6; i < name.size(); ++i)
    name[i] = kAlphabet[pick(source)];
  return name;
}

bool NamedTemporaryWanted() {
  char const* value = std::getenv("ORVEX_STL_NAMED_TEMPORARY");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

std::string ErrnoText(int error) { return std::strerror(error); }

std::string OtherNames(nlink_t links) {
  nlink_t const others = links - 1;
  return others == 1 ? "1 other name (a hard link), which keeps"
                     : std::to_string(others) + " other names (hard links), which keep";
}

} // namespace

__attribute__((weak)) void AfterTemporaryFileCreated(std::string const&) {}

AtomicOutputFile::AtomicOutputFile(std::string finalPath)
    : AtomicOutputFile(OutputDestination(std::move(finalPath), false)) {}

AtomicOutputFile::AtomicOutputFile(OutputDestination destination)
    : destination_(std::move(destination)), descriptor_(OpenDestination()), buffer_(descriptor_),
      stream_(&buffer_) {
  std::string const& path = destination_.Path();
  if (destination_.ThroughLink()) {
    if (destination_.GetKind() == OutputDestination::Kind::New)
      notes_.push_back(path + " is a symbolic link to " + destination_.TargetPath() +
                       ", which did not exist: created it; the link is unchanged");
    else
      notes_.push_back(path + " is a symbolic link: wrote the file it names, " +
                       destination_.TargetPath() + "; the link is unchanged");
  }
  if (direct_)
    notes_.push_back(path + " is " + destination_.StreamKindName() +
                     ": written directly, without a temporary file");
  if (anonymous_ || direct_)
    return;
  try {
    AfterTemporaryFileCreated(destination_.FolderPath() + "/" + tempName_);
  } catch (...) {
    Discard(); // no destructor runs for a constructor that throws
    throw;
  }
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_)
    Discard();
}

int AtomicOutputFile::OpenDestination() {
  InstallHandlersOnce();
  if (destination_.GetKind() == OutputDestination::Kind::Stream) {
    direct_ = true;
    // A FIFO's open waits here for its reader.
    int const fd = openat(destination_.FolderDescriptor(), destination_.Name().c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      throw std::runtime_error("cannot write " + destination_.Path() + ": " + ErrnoText(errno));
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !destination_.IsFile(opened)) {
      close(fd);
      throw std::runtime_error("cannot write " + destination_.Path() +
                               ": it was replaced while it was examined");
    }
    return fd;
  }
  if (!NamedTemporaryWanted()) {
    int const fd = CreateAnonymous();
    if (fd >= 0)
      return fd;
  }
  return CreateNamed();
}

int AtomicOutputFile::CreateAnonymous() {
#ifdef O_TMPFILE
  // Mode 0666: the umask gives the file the permissions any new file gets.
  int const fd =
      openat(destination_.FolderDescriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    int const error = errno;
    // The kernel or the file system has no anonymous files: a named one then.
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
      return -1;
    throw std::runtime_error("cannot write " + destination_.Path() + ": " + ErrnoText(error));
  }
  // It is linked into place through /proc; without /proc, a named file.
  struct stat created {
  }, linkable{};
  if (fstat(fd, &created) != 0 || stat(DescriptorPath(fd).c_str(), &linkable) != 0 ||
      linkable.st_ino != created.st_ino) {
    close(fd);
    return -1;
  }
  tempDevice_ = created.st_dev;
  tempInode_ = created.st_ino;
  anonymous_ = true;
  return fd;
#else
  return -1;
#endif
}

int AtomicOutputFile::CreateNamed() {
  CleanupSignalsBlocked blocked;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string const candidate = TemporaryName();
    // Mode 0666: the umask gives the file the permissions any new file gets.
    int const fd = openat(destination_.FolderDescriptor(), candidate.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    int const openError = errno;
    if (fd < 0 && openError == EEXIST)
      continue;
    if (fd < 0)
      throw std::runtime_error("cannot write " + destination_.Path() + ": " + ErrnoText(openError));
    struct stat created {};
    if (fstat(fd, &created) != 0) {
      int const error = errno;
      close(fd);
      unlinkat(destination_.FolderDescriptor(), candidate.c_str(), 0);
      throw std::runtime_error("cannot write " + destination_.Path() + ": " + ErrnoText(error));
    }
    tempName_ = candidate;
    tempDevice_ = created.st_dev;
    tempInode_ = created.st_ino;
    slot_ = ClaimSlot(destination_.FolderDescriptor(), tempName_);
    return fd;
  }
  throw std::runtime_error("cannot write " + destination_.Path() + ": " +
                           std::to_string(kNameAttempts) +
                           " temporary names beside it were all taken");
}

std::string AtomicOutputFile::LinkUnderTemporaryName() {
  CleanupSignalsBlocked blocked;
  std::string const source = DescriptorPath(descriptor_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string const candidate = TemporaryName();
    if (linkat(AT_FDCWD, source.c_str(), destination_.FolderDescriptor(), candidate.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      slot_ = ClaimSlot(destination_.FolderDescriptor(), candidate);
      return candidate;
    }
    if (errno != EEXIST)
      Fail(ErrnoText(errno));
  }
  Fail(std::to_string(kNameAttempts) + " temporary names beside it were all taken");
}

bool AtomicOutputFile::Write(void const* bytes, std::size_t byteCount) {
  stream_.write(static_cast<char const*>(bytes), static_cast<std::streamsize>(byteCount));
  return !stream_.fail() && buffer_.WriteError() == 0;
}

void AtomicOutputFile::Fail(std::string const& reason) {
  Discard();
  throw std::runtime_error("cannot write " + destination_.Path() + ": " + reason);
}

void AtomicOutputFile::FailUnlessTemporaryIsOurs() {
  // The descriptor is still open, so the inode cannot have been reused: a
  // match means the temporary name still holds the file written.
  struct stat named {};
  if (fstatat(destination_.FolderDescriptor(), tempName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) ==
          0 &&
      named.st_dev == tempDevice_ && named.st_ino == tempInode_)
    return;
  std::string const tempPath = destination_.FolderPath() + "/" + tempName_;
  tempName_.clear(); // whatever is there now is not ours to remove
  Fail("its temporary file " + tempPath + " was removed or replaced while it was written");
}

void AtomicOutputFile::SyncFolder() {
  // Some file systems cannot sync a folder (EINVAL); the rename stands then
  // as the file system keeps it.
  if (fsync(destination_.FolderDescriptor()) != 0 && errno != EINVAL)
    throw std::runtime_error("wrote " + destination_.Path() +
                             ", but its folder could not be synced to disk: " + ErrnoText(errno));
}

void AtomicOutputFile::Discard() {
  if (descriptor_ >= 0)
    close(descriptor_);
  descriptor_ = -1;
  if (!tempName_.empty())
    unlinkat(destination_.FolderDescriptor(), tempName_.c_str(), 0);
  ReleaseSlot(slot_);
  slot_ = -1;
  tempName_.clear();
}

void AtomicOutputFile::Commit() {
  Prepare();
  Publish();
}

void AtomicOutputFile::Prepare() {
  stream_.flush();
  if (int const error = buffer_.WriteError())
    Fail(ErrnoText(error));
  if (stream_.fail())
    Fail("the write failed");
  if (direct_) {
    prepared_ = true;
    return;
  }
  // Whatever regular file the name holds now is the one replaced.
  int const folder = destination_.FolderDescriptor();
  struct stat replaced {};
  if (fstatat(folder, destination_.Name().c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode)) {
    for (std::string& note :
         GiveAttributesOfReplacedFile(folder, destination_.Name(), descriptor_, FinalPath()))
      notes_.push_back(std::move(note));
    if (replaced.st_nlink > 1)
      notes_.push_back(FinalPath() + " had " + OtherNames(replaced.st_nlink) + " the old content");
  }
  if (fsync(descriptor_) != 0)
    Fail(ErrnoText(errno));
  // Checked here too, so files published together fail before the first appears.
  if (!anonymous_)
    FailUnlessTemporaryIsOurs();
  prepared_ = true;
}

void AtomicOutputFile::Publish() {
  if (!prepared_)
    Prepare();
  if (direct_) {
    int const fd = descriptor_;
    descriptor_ = -1;
    committed_ = true;
    if (close(fd) != 0)
      throw std::runtime_error("cannot write " + FinalPath() + ": " + ErrnoText(errno));
    return;
  }
  int const folder = destination_.FolderDescriptor();
  char const* const name = destination_.Name().c_str();
  bool linked = false;
  if (anonymous_) {
    // Where nothing is in the way, the complete file takes the name at once.
    linked =
        linkat(AT_FDCWD, DescriptorPath(descriptor_).c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0;
    if (!linked && errno != EEXIST)
      Fail(ErrnoText(errno));
    if (!linked)
      tempName_ = LinkUnderTemporaryName();
  }
  if (!linked) {
    FailUnlessTemporaryIsOurs();
    if (renameat(folder, tempName_.c_str(), folder, name) != 0)
      Fail(ErrnoText(errno));
  }
  ReleaseSlot(slot_);
  slot_ = -1;
  tempName_.clear();
  // The bytes are synced already; closing a synced descriptor reports nothing new.
  close(descriptor_);
  descriptor_ = -1;
  committed_ = true;
  SyncFolder();
}

} // namespace OrvexTool
