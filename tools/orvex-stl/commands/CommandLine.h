#pragma once

#include "tools/host/LoadSettings.h"
#include "tools/orvex-stl/geometry/RenderView.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvexTool {

// A command line that cannot be run; the message names the problem in one
// line. The tool exits with status 2 on it.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class CommandKind { Help, Version, Dump, Info, Export, Check, Render, Survey };

struct ToolCommand {
  CommandKind kind = CommandKind::Help;
  // Help: the command whose usage is asked for; empty for the general text.
  std::string helpTopic;
  std::string inputPath; // UTF-8, as given: the first of inputPaths
  // info, check and survey take several files and folders; the others one file.
  std::vector<std::string> inputPaths;
  std::string outputPath; // export and render
  bool json = false;      // info, check and survey
  bool csv = false;       // survey
  bool quiet = false;     // no progress line during the load
  bool force = false;     // export and render: replace a write-protected output
  // info, check and survey: files read at once on threads of the tool's own.
  int jobs = 1;
  // Set by the tool (not the command line) for each file of several: JSON
  // on one line, no load cost, no progress line.
  bool batch = false;
  // render only: the picture's side in pixels (16 to 8192) and the view.
  int imageSide = 800;
  ViewDirection view = ViewDirection::Iso;
  OrvexHost::LoadSettings settings;
};

// Parses argv (without the program name). The first word that is not an
// option names the command; options may stand before or after it and the
// file, as "--opt VALUE" or "--opt=VALUE"; "--" ends the options. --help or
// -h anywhere asks for the usage text (of the command, when one is named),
// as does "help [COMMAND]"; --version asks for the version. Throws
// UsageError for an unknown command or option, a missing or extra file, a
// missing, malformed or out-of-range value, an option the command does not
// take, an option given twice, --color with --no-color, or --json with
// --csv.
ToolCommand ParseCommandLine(int argc, const char* const* argv);

// The usage text: every command, every option, the unit codes by name.
std::string UsageText();
// The usage of one command (a name ParseCommandLine accepts).
std::string CommandUsageText(std::string const& command);
// "orvex-stl VERSION", VERSION from the project.
std::string VersionText();

} // namespace OrvexTool
