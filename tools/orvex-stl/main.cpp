/*
 * Parses the command line, runs the chosen command and turns the outcome into the process's exit
 * status. Help and version are answered directly; info and check go through a batch when several
 * files are named; the rest runs once through RunGuarded, which turns exceptions into an error
 * line and status 1. A batch sends each file through that same guard, then sums up the statuses
 * and returns the highest. Usage errors give 2, and a failed standard output gives 1 whatever the
 * command returned.
 */
#include "tools/orvex-stl/commands/CheckCommand.h"
#include "tools/orvex-stl/commands/CommandLine.h"
#include "tools/orvex-stl/commands/DumpCommand.h"
#include "tools/orvex-stl/commands/ExportCommand.h"
#include "tools/orvex-stl/commands/FileBatch.h"
#include "tools/orvex-stl/commands/InfoCommand.h"
#include "tools/orvex-stl/commands/RenderCommand.h"
#include "tools/orvex-stl/commands/SurveyCommand.h"
#include "tools/orvex-stl/text/HumanUnits.h"
#include "tools/orvex-stl/text/JsonWriter.h"
#include "tools/orvex-stl/text/TerminalText.h"

#include "tools/host/OutOfMemory.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <new>

namespace {

// The command on command.inputPath.
int RunOnFile(OrvexTool::ToolCommand const& command, std::ostream& out, std::ostream& err) {
  switch (command.kind) {
  case OrvexTool::CommandKind::Dump:
    return OrvexTool::RunDump(command, out, err);
  case OrvexTool::CommandKind::Info:
    return OrvexTool::RunInfo(command, out, err);
  case OrvexTool::CommandKind::Export:
    return OrvexTool::RunExport(command, out, err);
  case OrvexTool::CommandKind::Check:
    return OrvexTool::RunCheck(command, out, err);
  case OrvexTool::CommandKind::Render:
    return OrvexTool::RunRender(command, out, err);
  case OrvexTool::CommandKind::Survey:
    return OrvexTool::RunSurvey(command, out, err);
  case OrvexTool::CommandKind::Help:
  // Run answers these two before it gets to RunGuarded, so they have no file to work on here.
  case OrvexTool::CommandKind::Version:
    break;
  }
  return 1;
}

// RunOnFile with every failure told on `err` as one line; the exit status.
int RunGuarded(OrvexTool::ToolCommand const& command, std::ostream& out, std::ostream& err) {
  // std::bad_alloc derives from std::exception, so its handler has to come first; otherwise the
  // message naming the input path would never be used.
  try {
    return RunOnFile(command, out, err);
  } catch (std::bad_alloc const&) {
    OrvexTool::WriteErrorLine(err, command.inputPath + ": " +
                                       OrvexHost::OutOfMemoryReason(command.inputPath));
  } catch (std::exception const& error) {
    OrvexTool::WriteErrorLine(err, error.what());
  } catch (...) {
    OrvexTool::WriteErrorLine(err, "an exception of unknown type reached the tool");
  }
  return 1;
}

// The last line after several files: how many ended with which status.
void WriteSummary(OrvexTool::ToolCommand const& command, std::vector<int> const& statuses,
                  std::ostream& out) {
  // An ordered map, so both forms of the summary list the statuses in ascending order.
  std::map<int, std::size_t> byStatus;
  for (int status : statuses)
    ++byStatus[status];
  // max_element returns end() for an empty list, which must not be dereferenced; no files
  // therefore counts as status 0.
  int const worst = statuses.empty() ? 0 : *std::max_element(statuses.begin(), statuses.end());
  if (command.json) {
    OrvexTool::JsonWriter json(out, OrvexTool::JsonWriter::Document::OneLine);
    json.BeginObject();
    json.Key("summary");
    json.BeginObject();
    json.Key("files");
    json.UInt(statuses.size());
    json.Key("byExitStatus");
    json.BeginObject();
    for (auto const& [status, count] : byStatus) {
      // JSON object keys are strings, so the status is written as text: statuses 0, 0 and 1 give
      // byExitStatus the entries "0" with 2 and "1" with 1.
      json.Key(std::to_string(status));
      json.UInt(count);
    }
    json.EndObject();
    json.Key("exitStatus");
    json.Int(worst);
    json.EndObject();
    json.EndObject();
    return;
  }
  bool const check = command.kind == OrvexTool::CommandKind::Check;
  // Status 1 is worded by command, because check also returns it for findings while info is left
  // with files it could not read. Other statuses are shown by number.
  auto label = [&](int status) -> std::string {
    if (status == 0)
      return check ? "with nothing found" : "read";
    if (status == 1)
      return check ? "with findings or not readable" : "not read as STL";
    return "with exit status " + std::to_string(status);
  };
  std::string line = OrvexTool::Plural(statuses.size(), "file") + ":";
  bool first = true;
  // For info with statuses 0, 0 and 1 this appends " 2 read, 1 not read as STL", and the line then
  // ends in "; exit status 1".
  for (auto const& [status, count] : byStatus) {
    line += (first ? " " : ", ") + std::to_string(count) + " " + label(status);
    first = false;
  }
  out << line << "; exit status " << worst << '\n';
}

// info or check over several files and folders, `command.jobs` at once.
int RunOnSeveralFiles(OrvexTool::ToolCommand const& command) {
  std::vector<std::string> files;
  // If the list of files cannot be made, the batch ends here with status 1, before any file is
  // read and without a summary.
  try {
    files = OrvexTool::FilesToRead(command.inputPaths);
  } catch (std::exception const& error) {
    OrvexTool::WriteErrorLine(std::cerr, error.what());
    return 1;
  }
  bool const headed = !command.json && command.kind == OrvexTool::CommandKind::Check;
  auto readFile = [&](std::string const& file, std::ostream& out, std::ostream& err) {
    // Calls may run at the same time, so each one changes its own copy; the shared command is only
    // read.
    OrvexTool::ToolCommand one = command;
    one.inputPath = file;
    one.inputPaths = {file};
    one.batch = true;
    one.quiet = true;
    if (headed)
      out << OrvexTool::TerminalText(file) << ":\n";
    // The guard makes a file that throws count as status 1, so the exception does not leave this
    // call and the file still appears in the summary.
    return RunGuarded(one, out, err);
  };
  // Blocks of text are set apart by an empty line.
  auto separated = [&](std::string const& file, std::ostream& out, std::ostream& err) {
    int const status = readFile(file, out, err);
    // Written after every file, the last included, which also sets the summary apart. JSON output
    // gets no empty lines.
    if (!command.json)
      out << '\n';
    return status;
  };
  std::vector<int> const statuses =
      OrvexTool::RunForEachFile(files, command.jobs, separated, std::cout, std::cerr);
  WriteSummary(command, statuses, std::cout);
  // The same value that WriteSummary reports as the exit status, so the two must be changed
  // together.
  return statuses.empty() ? 0 : *std::max_element(statuses.begin(), statuses.end());
}

int Run(OrvexTool::ToolCommand const& command) {
  switch (command.kind) {
  case OrvexTool::CommandKind::Help:
    std::cout << (command.helpTopic.empty() ? OrvexTool::UsageText()
                                            : OrvexTool::CommandUsageText(command.helpTopic));
    return 0;
  case OrvexTool::CommandKind::Version:
    std::cout << OrvexTool::VersionText();
    return 0;
  case OrvexTool::CommandKind::Info:
  case OrvexTool::CommandKind::Check:
    // Only info and check can run as a batch; with a single file they take the same path as the
    // other commands, with the command as it was parsed.
    if (OrvexTool::NamesSeveralFiles(command.inputPaths))
      return RunOnSeveralFiles(command);
    break;
  default:
    break;
  }
  return RunGuarded(command, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
  // Has to come before the first output. From then on std::cout is buffered apart from C stdio, so
  // mixing in printf could put output out of order.
  std::ios::sync_with_stdio(false);
  OrvexTool::ToolCommand command;
  try {
    // Skips argv[0], the program's name.
    command = OrvexTool::ParseCommandLine(argc - 1, argv + 1);
  } catch (OrvexTool::UsageError const& error) {
    OrvexTool::WriteErrorLine(std::cerr, std::string(error.what()) + " (see orvex-stl --help)");
    return 2;
  } catch (std::bad_alloc const&) {
    OrvexTool::WriteErrorLine(std::cerr, "out of memory reading the command line");
    return 1;
  }
  int const status = Run(command);
  // Buffered output may not meet a full disk or a closed descriptor until it is flushed, so the
  // stream is tested only afterwards. Its error state persists, so the test also catches writes
  // that failed earlier, and a command that returned 0 still ends with 1 if its output was lost.
  std::cout.flush();
  if (!std::cout) {
    OrvexTool::WriteErrorLine(std::cerr, "could not write to standard output");
    return 1;
  }
  return status;
}
