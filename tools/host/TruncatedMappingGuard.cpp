#include "tools/host/TruncatedMappingGuard.h"

#if defined(__linux__)
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace OrvexHost {

char const* const kFileChangedWhileRead = "the file changed while it was read";

FileChangedWhileRead::FileChangedWhileRead(std::string const& path)
    : std::runtime_error(path + ": " + kFileChangedWhileRead) {}

#if defined(__linux__)

namespace {

// The threads that hold a guard, for the handler to recognise. Fixed storage
// of lock-free atomics: the handler may only do what is async-signal-safe.
constexpr int kSlots = TruncatedMappingGuard::kMaxThreads;

struct GuardedThread {
  std::atomic<pid_t> thread{0}; // 0: the slot is free
  int depth = 0;                // touched by the owning thread only
  std::atomic<bool> shrank{false};
};

GuardedThread guardedThreads[kSlots];
std::uintptr_t pageBytes = 4096;
struct sigaction previousAction;
std::mutex installMutex;

pid_t ThisThread() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

void PassOn(int signalNumber, siginfo_t* info, void* context) {
  struct sigaction const previous = previousAction;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signalNumber, info, context);
    return;
  }
  bool const sent = info->si_code <= 0;
  if (previous.sa_handler == SIG_IGN && sent)
    return;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signalNumber);
    return;
  }
  // As without the guard: a fault recurs on return and ends the process
  // with the default action; a signal that was sent is sent again, to be
  // delivered once the handler returns.
  signal(signalNumber, SIG_DFL);
  if (sent)
    raise(signalNumber);
}

extern "C" void OnBusError(int signalNumber, siginfo_t* info, void* context) {
  int const savedErrno = errno;
  // BUS_ADRERR is what a read of a mapped page past the end of its file raises.
  if (info->si_code == BUS_ADRERR) {
    pid_t const self = ThisThread();
    for (GuardedThread& guarded : guardedThreads) {
      if (guarded.thread.load(std::memory_order_relaxed) != self)
        continue;
      // The lost page becomes a private page of zeros, and the read that
      // faulted is retried over it when the handler returns.
      auto const page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(pageBytes - 1);
      void* const zeros = mmap(reinterpret_cast<void*>(page), pageBytes, PROT_READ,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros != MAP_FAILED) {
        guarded.shrank.store(true, std::memory_order_relaxed);
        errno = savedErrno;
        return;
      }
      break;
    }
  }
  PassOn(signalNumber, info, context);
  errno = savedErrno;
}

void InstallHandler() {
  static bool installedBefore = false;
  std::lock_guard<std::mutex> lock(installMutex);
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0)
    return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError)
    return;
  // A handler installed after ours may pass its signals on to ours; taking
  // its place again would make each pass on to the other without end.
  bool const replacedByAnother = (current.sa_flags & SA_SIGINFO) != 0 ||
                                 (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
  if (installedBefore && replacedByAnother)
    return;
  installedBefore = true;
  long const page = sysconf(_SC_PAGESIZE);
  if (page > 0)
    pageBytes = static_cast<std::uintptr_t>(page);
  previousAction = current;
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&ours.sa_mask);
  sigaction(SIGBUS, &ours, nullptr);
}

} // namespace

TruncatedMappingGuard::TruncatedMappingGuard() {
  InstallHandler();
  pid_t const self = ThisThread();
  for (int i = 0; i < kSlots; ++i) {
    if (guardedThreads[i].thread.load(std::memory_order_relaxed) == self) {
      ++guardedThreads[i].depth;
      slot_ = i;
      return;
    }
  }
  for (int i = 0; i < kSlots; ++i) {
    pid_t expected = 0;
    if (guardedThreads[i].thread.compare_exchange_strong(expected, self)) {
      guardedThreads[i].depth = 1;
      guardedThreads[i].shrank.store(false, std::memory_order_relaxed);
      slot_ = i;
      return;
    }
  }
}

TruncatedMappingGuard::~TruncatedMappingGuard() {
  if (slot_ >= 0 && --guardedThreads[slot_].depth == 0)
    guardedThreads[slot_].thread.store(0);
}

bool TruncatedMappingGuard::FileShrank() const {
  return slot_ >= 0 && guardedThreads[slot_].shrank.load(std::memory_order_relaxed);
}

#else

TruncatedMappingGuard::TruncatedMappingGuard() = default;
TruncatedMappingGuard::~TruncatedMappingGuard() = default;
bool TruncatedMappingGuard::FileShrank() const { return false; }

#endif

} // namespace OrvexHost
