#include "tools/orvex-stl/AtomicOutputFile.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvexTool {

namespace {

// Temporary files still open, for the signal handler to remove. Fixed
// storage: the handler may only call async-signal-safe functions.
constexpr int kSlots = 4;
constexpr std::size_t kPathBytes = 4096;
char pendingPaths[kSlots][kPathBytes];
volatile std::sig_atomic_t pendingInUse[kSlots];

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Names tried before giving up when others already exist in the folder.
constexpr int kNameAttempts = 100;

extern "C" void RemovePendingAndReraise(int signalNumber) {
  for (int i = 0; i < kSlots; ++i)
    if (pendingInUse[i])
      unlink(pendingPaths[i]);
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
// creating a temporary file and recording it for the handler.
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

int ClaimSlot(std::string const& path) {
  if (path.size() >= kPathBytes)
    return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!pendingInUse[i]) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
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

// Six letters or digits, as mkstemp uses, drawn from the system's random source.
std::string RandomSuffix() {
  static char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix(6, ' ');
  for (char& letter : suffix)
    letter = kAlphabet[pick(source)];
  return suffix;
}

std::string ErrnoText(int error) { return std::strerror(error); }

} // namespace

__attribute__((weak)) void AfterTemporaryFileCreated(std::string const&) {}

AtomicOutputFile::AtomicOutputFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), descriptor_(CreateTemporary()), buffer_(descriptor_),
      stream_(&buffer_) {
  try {
    AfterTemporaryFileCreated(tempPath_);
  } catch (...) {
    Discard(); // no destructor runs for a constructor that throws
    throw;
  }
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_)
    Discard();
}

int AtomicOutputFile::CreateTemporary() {
  InstallHandlersOnce();
  boost::filesystem::path const final(finalPath_);
  std::string const prefix =
      (final.parent_path() / ("." + final.filename().string() + ".partial-")).string();
  CleanupSignalsBlocked blocked;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string const candidate = prefix + RandomSuffix();
    // Mode 0666: the umask gives the file the permissions any new file gets.
    int const fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    int const openError = errno;
    if (fd < 0 && openError == EEXIST)
      continue;
    if (fd < 0)
      throw std::runtime_error("cannot write " + finalPath_ + ": " + ErrnoText(openError));
    struct stat created {};
    if (fstat(fd, &created) != 0) {
      int const error = errno;
      close(fd);
      unlink(candidate.c_str());
      throw std::runtime_error("cannot write " + finalPath_ + ": " + ErrnoText(error));
    }
    tempPath_ = candidate;
    tempDevice_ = created.st_dev;
    tempInode_ = created.st_ino;
    slot_ = ClaimSlot(tempPath_);
    return fd;
  }
  throw std::runtime_error("cannot write " + finalPath_ + ": " + std::to_string(kNameAttempts) +
                           " temporary names beside it were all taken");
}

bool AtomicOutputFile::Write(void const* bytes, std::size_t byteCount) {
  stream_.write(static_cast<char const*>(bytes), static_cast<std::streamsize>(byteCount));
  return !stream_.fail() && buffer_.WriteError() == 0;
}

void AtomicOutputFile::Fail(std::string const& reason) {
  Discard();
  throw std::runtime_error("cannot write " + finalPath_ + ": " + reason);
}

void AtomicOutputFile::FailUnlessTemporaryIsOurs() {
  // The descriptor is still open, so the inode cannot have been reused: a
  // match means the temporary name still holds the file written.
  struct stat named {};
  if (lstat(tempPath_.c_str(), &named) == 0 && named.st_dev == tempDevice_ &&
      named.st_ino == tempInode_)
    return;
  std::string const tempPath = tempPath_;
  tempPath_.clear(); // whatever is there now is not ours to remove
  Fail("its temporary file " + tempPath + " was removed or replaced while it was written");
}

void AtomicOutputFile::Discard() {
  if (descriptor_ >= 0)
    close(descriptor_);
  descriptor_ = -1;
  if (!tempPath_.empty())
    unlink(tempPath_.c_str());
  ReleaseSlot(slot_);
  slot_ = -1;
  tempPath_.clear();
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
  if (fsync(descriptor_) != 0)
    Fail(ErrnoText(errno));
  // Checked here too, so files published together fail before the first appears.
  FailUnlessTemporaryIsOurs();
  prepared_ = true;
}

void AtomicOutputFile::Publish() {
  if (!prepared_)
    Prepare();
  FailUnlessTemporaryIsOurs();
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0)
    Fail(ErrnoText(errno));
  ReleaseSlot(slot_);
  slot_ = -1;
  // The bytes are synced already; closing a synced descriptor reports nothing new.
  close(descriptor_);
  descriptor_ = -1;
  committed_ = true;
}

} // namespace OrvexTool
