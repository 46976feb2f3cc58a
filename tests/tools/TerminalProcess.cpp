/*
 * Runs the tool under a shell with standard error on a pseudo-terminal and standard output in a
 * temporary file. The parent drains the terminal until it closes, then collects the exit status,
 * and only then reads the file.
 */
#include "tests/tools/TerminalProcess.h"

#include "tests/support/TempFile.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrvexToolTest {

ProcessResult RunToolOnTerminal(std::vector<std::string> const& args,
                                std::string const& shellPrefix) {
  OrvexTest::TempFile output("", ".out");
  // With exec the tool replaces the shell, so the status waited for is the tool's own.
  std::string commandLine = shellPrefix + " exec " + ShellQuote(ToolPath());
  for (std::string const& arg : args)
    commandLine += " " + ShellQuote(arg);
  commandLine += " <" + ShellQuote("/dev/null") + " >" + ShellQuote(output.Path());

  int master = -1;
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  if (openpty(&master, &terminal, nullptr, nullptr, &size) != 0)
    throw std::runtime_error("openpty failed");
  pid_t const child = fork();
  if (child < 0)
    throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid(); // the terminal becomes the child's own, as in a login shell
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    close(master);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the parent's buffered output and exit handlers,
    // copied by fork, alone.
    _exit(127);
  }
  // While the parent held this end open, the read loop would not see the terminal close.
  close(terminal);

  ProcessResult result;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0)
      result.err.append(buffer, static_cast<std::size_t>(got));
    else if (got < 0 && errno == EINTR)
      continue;
    else
      break; // EIO once the last holder of the terminal has closed it
  }
  // Reading comes before waiting: a child blocked on a full terminal buffer would not exit.
  close(master);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exitCode = ExitCodeOf(status);
  result.out = OrvexTest::ReadFileBytes(output.Path());
  return result;
}

} // namespace OrvexToolTest
