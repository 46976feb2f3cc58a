/*
 * Turns the argument list into a ToolCommand, or throws UsageError with a one-line reason; nothing
 * here opens a file or prints. ParseCommandLine makes two passes: the first looks for a help
 * request, the second reads the command word and walks the remaining arguments from left to right.
 * The helpers for the command word and for numbers throw by themselves, so the main loop needs no
 * error codes from them.
 */
#include "tools/orvex-stl/CommandLine.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace OrvexTool {

namespace {

std::int32_t ParseInt32(std::string_view option, std::string_view text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+')
    ++first; // from_chars takes no plus sign
  // The parse must use up the whole text: "12x" stops at the x and is refused, "2147483648"
  // reports an out-of-range error, and a lone "+" has no digits left to read.
  auto [end, error] = std::from_chars(first, last, value);
  if (text.empty() || error != std::errc() || end != last)
    throw UsageError(std::string(option) + " takes a whole number from -2147483648 to " +
                     "2147483647, not '" + std::string(text) + "'");
  return value;
}

CommandKind ParseKind(std::string_view word) {
  if (word == "dump")
    return CommandKind::Dump;
  if (word == "info")
    return CommandKind::Info;
  if (word == "export")
    return CommandKind::Export;
  if (word == "help")
    return CommandKind::Help;
  throw UsageError("unknown command '" + std::string(word) + "' (commands: dump, info, export)");
}

} // namespace

ToolCommand ParseCommandLine(int argc, const char* const* argv) {
  // These views point into argv; the names that go into the command are copied to std::string, so
  // the result does not depend on argv staying alive.
  std::vector<std::string_view> args(argv, argv + argc);
  // Help is looked for before anything is validated, so "dump --bogus -h" asks for the usage text
  // instead of failing. The search stops at "--", which lets a file named "-h" be given after it.
  // A default ToolCommand already has the kind Help.
  for (std::string_view arg : args) {
    if (arg == "--")
      break;
    if (arg == "--help" || arg == "-h")
      return ToolCommand{};
  }
  if (args.empty())
    throw UsageError("no command given (commands: dump, info, export)");

  ToolCommand command;
  command.kind = ParseKind(args[0]);
  if (command.kind == CommandKind::Help) {
    if (args.size() > 1)
      throw UsageError("help takes no arguments");
    return command;
  }
  std::string const commandName(args[0]);

  bool haveInput = false;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Moves i onto the value, and the loop's own increment then steps past it. The next argument
    // is taken whatever it looks like, which is how "--schema -1" can pass a negative number.
    auto valueOf = [&](std::string_view option) {
      if (i + 1 >= args.size())
        throw UsageError(std::string(option) + " needs a value");
      return args[++i];
    };
    // A lone "-" and an empty argument are not options; both go on to the file name checks below,
    // where the empty one is refused.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--no-color") {
        command.settings.noColor = true;
      } else if (arg == "--schema") {
        command.settings.colorSchema = ParseInt32(arg, valueOf(arg));
      } else if (arg == "--unit") {
        // The command is part of the condition, so "dump --json" falls through to the last branch
        // and is refused by name.
        command.settings.unitType = ParseInt32(arg, valueOf(arg));
      } else if (arg == "--json" && command.kind == CommandKind::Info) {
        command.json = true;
      } else if ((arg == "-o" || arg == "--output") && command.kind == CommandKind::Export) {
        // An empty outputPath means that no output was given yet. Refusing an empty name below
        // keeps that meaning, for this test and for the final one after the loop.
        if (!command.outputPath.empty())
          throw UsageError("export takes one output file");
        command.outputPath = std::string(valueOf(arg));
        if (command.outputPath.empty())
          throw UsageError(std::string(arg) + " needs a non-empty file name");
      } else {
        throw UsageError(commandName + " does not take the option '" + std::string(arg) + "'");
      }
      continue;
    }
    if (haveInput)
      throw UsageError(commandName + " takes one STL file; '" + std::string(arg) +
                       "' is one too many");
    if (arg.empty())
      throw UsageError("the STL file name is empty");
    command.inputPath = std::string(arg);
    haveInput = true;
  }
  if (!haveInput)
    throw UsageError(commandName + " needs an STL file");
  // Only the presence of a name is checked here, not its extension.
  if (command.kind == CommandKind::Export && command.outputPath.empty())
    throw UsageError("export needs an output file: -o OUT.ply or -o OUT.obj");
  return command;
}

std::string UsageText() {
  // The defaults and option names are plain text here, so a change in the parser or in the
  // producer's defaults has to be repeated by hand.
  return "usage: orvex-stl COMMAND FILE [options]\n"
         "\n"
         "Loads an STL file through the STL producer's public API, as a host does.\n"
         "\n"
         "commands:\n"
         "  dump FILE            print the object tree the host sees, as JSON\n"
         "  info FILE            summarise the file: ids, counts, colour, bounds, area,\n"
         "                       closedness, volume, degenerate polygons, load cost\n"
         "  export FILE -o OUT   write the welded mesh as OUT.ply (binary) or OUT.obj\n"
         "                       (with OUT.mtl beside it when the mesh has styles)\n"
         "\n"
         "options:\n"
         "  --no-color           read without colour (WantColor false)\n"
         "  --schema N           colour schema: 0 RGB words with bit 15 clear (default),\n"
         "                       any other value BGR words with bit 15 set\n"
         "  --unit N             length unit the mesh reports (default 14, millimetre)\n"
         "  --json               info: print one JSON object instead of text\n"
         "  -o, --output OUT     export: the output file, .ply or .obj\n"
         "  -h, --help           show this text\n"
         "\n"
         "exit status: 0 done, 1 the command failed, 2 wrong command line\n";
}

} // namespace OrvexTool
