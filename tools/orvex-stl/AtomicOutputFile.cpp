#include "tools/orvex-stl/AtomicOutputFile.h"

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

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

std::string ErrnoText() { return std::strerror(errno); }

} // namespace

AtomicOutputFile::AtomicOutputFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  InstallHandlersOnce();
  boost::filesystem::path final(finalPath_);
  boost::filesystem::path folder = final.parent_path();
  std::string pattern = (folder / ("." + final.filename().string() + ".partial-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0)
    throw std::runtime_error("cannot write " + finalPath_ + ": " + ErrnoText());
  close(fd);
  tempPath_ = name.data();
  slot_ = ClaimSlot(tempPath_);
  stream_.open(tempPath_, std::ios::binary | std::ios::trunc);
  if (!stream_) {
    Discard();
    throw std::runtime_error("cannot write " + finalPath_);
  }
}

AtomicOutputFile::~AtomicOutputFile() {
  if (!committed_)
    Discard();
}

void AtomicOutputFile::Discard() {
  if (stream_.is_open())
    stream_.close();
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
  bool written = static_cast<bool>(stream_);
  stream_.close();
  written = written && !stream_.fail();
  if (!written) {
    Discard();
    throw std::runtime_error("cannot write " + finalPath_ + ": the write failed");
  }
  // mkstemp makes the file private; give it the permissions a new file gets.
  mode_t mask = umask(0);
  umask(mask);
  int fd = open(tempPath_.c_str(), O_RDONLY);
  bool synced = fd >= 0 && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  std::string reason = ErrnoText();
  if (fd >= 0)
    close(fd);
  if (!synced) {
    Discard();
    throw std::runtime_error("cannot write " + finalPath_ + ": " + reason);
  }
  prepared_ = true;
}

void AtomicOutputFile::Publish() {
  if (!prepared_)
    Prepare();
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    std::string reason = ErrnoText();
    Discard();
    throw std::runtime_error("cannot write " + finalPath_ + ": " + reason);
  }
  ReleaseSlot(slot_);
  slot_ = -1;
  committed_ = true;
}

} // namespace OrvexTool
