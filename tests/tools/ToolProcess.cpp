/*
 * Runs the tool or a shell command line and gathers its status and both output streams. RunTool
 * quotes its arguments and hands the line to RunShell, which reads standard output through a pipe
 * and standard error from a temporary file, so two pipes need not be drained at once.
 */
#include "tests/tools/ToolProcess.h"

#include "tests/support/TempFile.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sys/wait.h>

namespace OrvexToolTest {

std::string ToolPath() {
  const char* path = std::getenv("ORVEX_STL_TOOL");
  return path ? path : "";
}

// A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
// reopens: it's becomes 'it'\''s'.
std::string ShellQuote(std::string const& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

int ExitCodeOf(int waitStatus) {
  if (WIFEXITED(waitStatus))
    return WEXITSTATUS(waitStatus);
  // Signal 11 gives 139, the number a shell also reports for such a child.
  if (WIFSIGNALED(waitStatus))
    return 128 + WTERMSIG(waitStatus);
  return -1;
}

ProcessResult RunShell(std::string const& commandLine) {
  OrvexTest::TempFile errors("", ".err");
  // The parentheses make the redirection cover the whole line, prefix included.
  std::string const full = "(" + commandLine + ") 2>" + ShellQuote(errors.Path());
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("popen failed for " + commandLine);
  ProcessResult result;
  std::array<char, 65536> buffer;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), got);
  result.exitCode = ExitCodeOf(pclose(pipe));
  result.err = OrvexTest::ReadFileBytes(errors.Path());
  return result;
}

ProcessResult RunTool(std::vector<std::string> const& args, std::string const& shellPrefix) {
  std::string commandLine = shellPrefix + " exec " + ShellQuote(ToolPath());
  for (std::string const& arg : args)
    commandLine += " " + ShellQuote(arg);
  return RunShell(commandLine);
}

std::vector<std::string> FolderEntries(std::string const& folder) {
  std::vector<std::string> names;
  for (auto const& entry : boost::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace OrvexToolTest
