/*
 * Starts the running test program a second time as a child process, and holds the part that the
 * child then plays. The constructor launches it in the given folder, and Wait collects its exit
 * code once and keeps it for later calls. Inside the child, RunOtherProcessPart opens the named
 * file and reports back through the exit code, plus ".ready" and ".stop" files when it has to hold
 * the file open.
 */
#include "tests/platform/OtherProcess.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace PlatformTest {

namespace fs = std::filesystem;

#if defined(_WIN32)

OtherProcess::OtherProcess(fs::path const& folder, std::vector<std::string> const& arguments) {
  std::wstring program(32768, L'\0');
  DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  // A result equal to the buffer size means that the path was cut off.
  if (length == 0 || length >= program.size())
    return;
  program.resize(length);
  // The quoted program path becomes argv[0], so the caller's arguments start at argv[1], as on
  // POSIX.
  std::wstring commandLine = L"\"" + program + L"\"";
  for (std::string const& argument : arguments)
    commandLine += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write to the command line, hence the mutable buffer.
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info))
    return;
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
  started_ = true;
}

int OtherProcess::Wait() {
  if (!started_ || ended_)
    return exitCode_;
  // Set before waiting, so the handle is waited on and closed only once, even when the destructor
  // calls Wait again.
  ended_ = true;
  DWORD code = 0;
  if (::WaitForSingleObject(process_, INFINITE) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(process_, &code))
    exitCode_ = static_cast<int>(code);
  ::CloseHandle(process_);
  return exitCode_;
}

#else

OtherProcess::OtherProcess(fs::path const& folder, std::vector<std::string> const& arguments) {
#if defined(__linux__)
  const char* program = "/proc/self/exe";
#else
#error "the platform tests need the path of their own program on this system"
#endif
  // Built before the fork, so the child allocates nothing before execv. The pointers borrow from
  // arguments.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (std::string const& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0)
    return;
  if (pid == 0) {
    // Changes the folder of the child alone. _exit skips the exit handlers and buffered output
    // copied from the parent; a failed launch thus shows up as exit code 127, with Started() still
    // true.
    if (::chdir(folder.c_str()) == 0)
      ::execv(program, argv.data());
    ::_exit(127);
  }
  pid_ = pid;
  started_ = true;
}

int OtherProcess::Wait() {
  if (!started_ || ended_)
    return exitCode_;
  ended_ = true;
  int status = 0;
  // A child ended by a signal leaves the code at -1.
  if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
    exitCode_ = WEXITSTATUS(status);
  return exitCode_;
}

#endif

// May block for about a minute if a holding child never sees its ".stop" file.
OtherProcess::~OtherProcess() { Wait(); }

int RunOtherProcessPart(int argc, char** argv) {
  if (argc != 3)
    return -1;
  const std::string name = argv[2];
  if (std::strcmp(argv[1], kTryReading) == 0)
    return std::ifstream(name, std::ios::binary) ? 0 : 1;
  if (std::strcmp(argv[1], kTryWriting) == 0)
    return std::fstream(name, std::ios::in | std::ios::out | std::ios::binary) ? 0 : 1;
  if (std::strcmp(argv[1], kHoldForWriting) != 0)
    return -1;
  // Opening for both in and out keeps the content and fails if the file is missing.
  std::fstream held(name, std::ios::in | std::ios::out | std::ios::binary);
  if (!held)
    return 1;
  // Written only once the file is held, because the waiting test takes it as proof of that.
  std::ofstream(name + ".ready").put('1');
  auto const giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(name + ".stop") && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 0;
}

} // namespace PlatformTest
