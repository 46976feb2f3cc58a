#pragma once

#include <string>
#include <vector>

namespace OrvexToolTest {

// What a finished subprocess left: its exit status (128 + the signal number
// when a signal ended it) and everything it wrote.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A wait status as ProcessResult::exitCode gives it: the exit status, or
// 128 + the signal number; -1 for a status that is neither.
int ExitCodeOf(int waitStatus);

// The orvex-stl binary under test, from the environment variable
// ORVEX_STL_TOOL that CTest sets; an empty string when it is not set.
std::string ToolPath();

// Runs a shell command line through /bin/sh and collects its output.
ProcessResult RunShell(std::string const& commandLine);

// Runs orvex-stl with the given arguments, each passed as one word. A
// prefix is shell text run before it in the same shell (e.g. "ulimit -f 1;").
ProcessResult RunTool(std::vector<std::string> const& args, std::string const& shellPrefix = "");

// The text quoted for /bin/sh as one word.
std::string ShellQuote(std::string const& text);

// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> FolderEntries(std::string const& folder);

} // namespace OrvexToolTest
