#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace PlatformTest {

// This test program run again as another process, in folder, with the
// given arguments (ASCII: Windows would pass others through its code page).
// The destructor waits for it to end.
class OtherProcess {
public:
  OtherProcess(std::filesystem::path const& folder, std::vector<std::string> const& arguments);
  OtherProcess(OtherProcess const&) = delete;
  OtherProcess& operator=(OtherProcess const&) = delete;
  ~OtherProcess();

  bool Started() const { return started_; }

  // Waits for the process to end and gives its exit code; -1 when it never
  // started or did not end normally.
  int Wait();

private:
  bool started_ = false;
  bool ended_ = false;
  int exitCode_ = -1;
#if defined(_WIN32)
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

// What the other process does, chosen by its first argument; main runs it
// instead of the tests when it is one of these.
constexpr const char* kHoldForWriting = "--hold-open-for-writing";
constexpr const char* kTryWriting = "--try-opening-for-writing";
constexpr const char* kTryReading = "--try-opening-for-reading";

// Runs the other process's part: opens the file name (in the working
// folder) for reading and writing or for reading, and gives 0 when that
// worked, 1 when not. kHoldForWriting then writes name + ".ready" and keeps
// the file open until name + ".stop" exists (a minute at most). Gives -1
// when the arguments ask for none of these.
int RunOtherProcessPart(int argc, char** argv);

} // namespace PlatformTest
