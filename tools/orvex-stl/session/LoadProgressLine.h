#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace OrvexTool {

// A one-line sign of life on standard error while a load runs: once the
// load has taken longer than the delay, "orvex-stl: reading NAME (SIZE), N s"
// is drawn and redrawn every second, cut to the terminal's width, and erased
// when the guard is destroyed (when the load returns or throws). Only when
// asked for and standard error is a terminal; otherwise nothing is written
// and no thread is started. When no thread can be started, the load goes on
// without the line. The delay is a second, or the milliseconds in the
// environment variable ORVEX_STL_PROGRESS_AFTER_MS; with 0 the line is drawn
// at once, however short the load.
//
// The line is written from a thread of the tool's own, which touches only
// standard error's descriptor; nothing else may write to standard error
// while the guard lives.
class LoadProgressLine {
public:
  LoadProgressLine(std::string const& utf8Path, bool wanted);
  LoadProgressLine(LoadProgressLine const&) = delete;
  LoadProgressLine& operator=(LoadProgressLine const&) = delete;
  ~LoadProgressLine();

private:
  void Run();

  std::string label_; // "reading NAME (SIZE)"
  std::chrono::steady_clock::time_point start_;
  std::chrono::milliseconds delay_{1000};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

} // namespace OrvexTool
