#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace OrvexTool {

// A command line that cannot be run; the message names the problem in one
// line. The tool exits with status 2 on it.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class CommandKind { Help, Dump, Info, Export };

// What the host sets in STLProducerOptions; an option left unset keeps the
// options' own default.
struct LoadSettings {
  bool noColor = false;
  std::optional<std::int32_t> colorSchema;
  std::optional<std::int32_t> unitType;
};

struct ToolCommand {
  CommandKind kind = CommandKind::Help;
  std::string inputPath;  // UTF-8, as given
  std::string outputPath; // export only
  bool json = false;      // info only
  LoadSettings settings;
};

// Parses argv (without the program name). Options may stand before or after
// the file; "--" ends the options. --help or -h anywhere asks for the usage
// text. Throws UsageError for an unknown command or option, a missing or
// extra file, a missing or malformed value, or an option the command does
// not take.
ToolCommand ParseCommandLine(int argc, const char* const* argv);

// The usage text: one line per command and option.
std::string UsageText();

} // namespace OrvexTool
