#include "python/src/InterruptibleLoad.h"

#include "tools/host/TruncatedMappingGuard.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace py = pybind11;

namespace OrvexPython {

namespace {

// How long one wait lasts before the signals are checked: a Ctrl-C is
// honoured within this.
constexpr std::chrono::milliseconds kWaitSlice{20};

class HandedFileOwner {
public:
  HandedFileOwner(std::string path, HandedFile handed) : path_(std::move(path)), handed_(handed) {}
  HandedFileOwner(HandedFileOwner const&) = delete;
  HandedFileOwner& operator=(HandedFileOwner const&) = delete;
  ~HandedFileOwner() {
    if (handed_.descriptorToClose >= 0) {
#ifdef _WIN32
      ::_close(handed_.descriptorToClose);
#else
      ::close(handed_.descriptorToClose);
#endif
    }
    if (handed_.removeWhenDone) {
      std::error_code ignored;
      std::filesystem::remove(std::filesystem::u8path(path_), ignored);
    }
  }

private:
  std::string path_;
  HandedFile handed_;
};

// What the loading thread and the waiting one share; whichever lets go last
// frees it, and with it the arrays. Only the loading thread touches file.
struct SharedLoad {
  std::unique_ptr<HandedFileOwner> file;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  LoadOutcome outcome;
  std::exception_ptr error;
};

void RunLoad(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
             SharedLoad& shared) {
  LoadOutcome outcome;
  std::exception_ptr error;
  try {
    // A file cut short under the load reads as zeros past its new end
    // instead of ending the interpreter; what was read is then discarded.
    OrvexHost::TruncatedMappingGuard guard;
    outcome.arrays = LoadMeshArrays(utf8Path, settings);
    if (!outcome.arrays.HasMesh() && !guard.FileShrank())
      outcome.noMesh = OrvexDiagnosis::DiagnoseNoMesh(utf8Path);
    outcome.fileShrank = guard.FileShrank();
  } catch (...) {
    error = std::current_exception();
  }
  shared.file.reset();
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.outcome = std::move(outcome);
  shared.error = error;
  shared.done = true;
  shared.finished.notify_all();
}

LoadOutcome TakeOutcome(SharedLoad& shared) {
  if (shared.error)
    std::rethrow_exception(shared.error);
  return std::move(shared.outcome);
}

} // namespace

LoadOutcome LoadInterruptibly(std::string const& utf8Path, OrvexHost::LoadSettings const& settings,
                              HandedFile handed) {
  auto file = std::make_unique<HandedFileOwner>(utf8Path, handed);
  auto shared = std::make_shared<SharedLoad>();
  shared->file = std::move(file);
  try {
    std::thread([utf8Path, settings, shared] { RunLoad(utf8Path, settings, *shared); }).detach();
  } catch (std::system_error const&) {
    // No thread to be had: load here, the lock released, without the checks.
    {
      py::gil_scoped_release release;
      RunLoad(utf8Path, settings, *shared);
    }
    return TakeOutcome(*shared);
  }

  for (;;) {
    bool done = false;
    {
      py::gil_scoped_release release;
      std::unique_lock<std::mutex> lock(shared->mutex);
      done = shared->finished.wait_for(lock, kWaitSlice, [&] { return shared->done; });
    }
    if (done)
      return TakeOutcome(*shared);
    if (PyErr_CheckSignals() != 0)
      throw py::error_already_set();
  }
}

} // namespace OrvexPython
