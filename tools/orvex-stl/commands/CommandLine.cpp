/*
 * Parses the tool's arguments into a ToolCommand and builds its help texts. Two tables drive both
 * jobs: kOptions describes each option, and kCommands says which options each command takes, as a
 * mask of OptionBit values. ParseCommandLine first sorts the arguments into words and options,
 * then settles help and version requests, and only then checks the options against the command,
 * since options may stand before it. Wrong input is reported by throwing UsageError.
 */
#include "tools/orvex-stl/commands/CommandLine.h"

#include "tools/host/TruncatedMappingGuard.h"
#include "tools/host/UnitNames.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#ifndef ORVEX_TOOL_VERSION
#error "ORVEX_TOOL_VERSION must name the project version"
#endif

namespace OrvexTool {

namespace {

// One bit per option, so that a set of options fits in an unsigned: the options a command accepts,
// and those already given. A new option needs its own bit, a row in kOptions, a case in
// ParseCommandLine, and a place in the mask of each command that takes it.
enum OptionBit : unsigned {
  kNoColor = 1u << 0,
  kSchema = 1u << 1,
  kUnit = 1u << 2,
  kJson = 1u << 3,
  kOutput = 1u << 4,
  kQuiet = 1u << 5,
  kSize = 1u << 6,
  kView = 1u << 7,
  kForce = 1u << 8,
  kColor = 1u << 9,
  kJobs = 1u << 10,
  kCsv = 1u << 11,
};

// The help text of --size repeats these limits in words, so both must change together.
constexpr int kMinImageSide = 16;
constexpr int kMaxImageSide = 8192;
// Each reading thread holds a TruncatedMappingGuard.
constexpr int kMaxJobs = OrvexHost::TruncatedMappingGuard::kMaxThreads;

// Options that every command in the table accepts, because each of them reads STL files.
constexpr unsigned kLoadOptions = kColor | kNoColor | kSchema | kUnit;

// One row of the option table. A null valueName is what makes the parser refuse a value; any other
// text makes it demand one.
struct OptionEntry {
  OptionBit bit;
  const char* longName;
  const char* shortName; // null when the option has none
  const char* valueName; // null for a flag
  const char* help;
};

// The order of the rows is the order in the usage text. Line breaks inside a help text are placed
// by hand, and OptionUsage indents the lines that follow them.
const OptionEntry kOptions[] = {
    {kColor, "--color", nullptr, nullptr,
     "use the file's colours as the producer gives them, also\n"
     "when its attribute words carry none (all 0 without a\n"
     "COLOR= header, or all one padding value), which by\n"
     "default are left out with a one-line note"},
    {kNoColor, "--no-color", nullptr, nullptr, "read without colour (WantColor false)"},
    {kSchema, "--schema", nullptr, "N",
     "colour schema of binary files: 0 (default) RGB words\n"
     "with bit 15 clear and the COLOR= header; any other\n"
     "value BGR words with bit 15 set"},
    {kUnit, "--unit", nullptr, "N", "length unit the mesh reports, by code (units below)"},
    {kJson, "--json", nullptr, nullptr, "print JSON instead of text, one object per file"},
    {kCsv, "--csv", nullptr, nullptr,
     "print the table as CSV: a header line, then one line per\n"
     "file"},
    {kOutput, "--output", "-o", "OUT",
     "the output file: OUT.ply, .obj, .glb, .gltf or .html\n"
     "(export), OUT.png (render)"},
    {kSize, "--size", nullptr, "N",
     "width and height of the picture in pixels, 16 to 8192\n"
     "(default 800)"},
    {kView, "--view", nullptr, "NAME",
     "where the viewer stands: iso (default, from +x -y +z),\n"
     "front, back, left, right, top, bottom; z is up, front\n"
     "looks along +y"},
    {kForce, "--force", "-f", nullptr,
     "replace an output file that is write-protected for you\n"
     "(its mode or ACL grant you no write permission)"},
    {kJobs, "--jobs", "-j", "N",
     "read N files at once, 1 to 64 (default 1); the output\n"
     "keeps the order of the files"},
    {kQuiet, "--quiet", "-q", nullptr,
     "no progress line on standard error (otherwise shown on a\n"
     "terminal while a load takes longer than a second)"},
};

// One row of the command table. `options` limits what the command accepts and also selects the
// options its own usage text shows.
struct CommandEntry {
  const char* name;
  CommandKind kind;
  unsigned options;
  bool severalFiles; // files and folders, rather than one file
  const char* synopsis;
  const char* summary;
};

// "help" has no row here: ParseCommandLine handles it before any lookup, which is why the messages
// that list the commands add it by hand.
const CommandEntry kCommands[] = {
    {"dump", CommandKind::Dump, kLoadOptions | kQuiet, false, "dump FILE [options]",
     "print the object tree the host sees, as JSON; a file that\n"
     "yields no mesh still gives its file and part, \"mesh\": null"},
    {"info", CommandKind::Info, kLoadOptions | kJson | kJobs | kQuiet, true,
     "info FILE|FOLDER... [options]",
     "summarise the file: ids, counts, unit, colour, bounds, area,\n"
     "closedness with its edge counts, volume, degenerate\n"
     "polygons, load cost, colour hints; several files and\n"
     "folders (the .stl files under them, in name order) give a\n"
     "block each (one JSON object per line with --json) and a\n"
     "summary line, and the worst exit status"},
    {"export", CommandKind::Export, kLoadOptions | kOutput | kForce | kQuiet, false,
     "export FILE -o OUT [options]",
     "write the welded mesh as OUT.ply (binary), OUT.obj (with\n"
     "OUT.mtl beside it when the mesh has styles), OUT.glb or\n"
     "OUT.gltf (glTF 2.0), or OUT.html (a page that shows it)"},
    {"render", CommandKind::Render, kLoadOptions | kOutput | kForce | kSize | kView | kQuiet, false,
     "render FILE -o OUT.png [options]",
     "draw the welded mesh in its styles' colours as a PNG: flat\n"
     "shaded, polygons that turn their back to the viewer dark,\n"
     "transparent background; a file without a facet to draw is\n"
     "refused with status 1"},
    {"check", CommandKind::Check, kLoadOptions | kJson | kJobs | kQuiet, true,
     "check FILE|FOLDER... [options]",
     "list, by line or record, what makes the producer's result\n"
     "differ from what a lenient reader takes: each dropped facet\n"
     "and the rule that dropped it, non-numbers, size and count\n"
     "mismatches, padding attribute words, non-finite values,\n"
     "normals against the winding, degenerate facets; exit status\n"
     "0 when nothing is found, 1 when something is; several files\n"
     "and folders as for info"},
    {"survey", CommandKind::Survey, kLoadOptions | kJson | kCsv | kJobs, true,
     "survey FILE|FOLDER... [options]",
     "one row of measures per file, for collections: path, size,\n"
     "format, the reason when there is no mesh, info's counts,\n"
     "colour, bounds, area, closedness and edge counts, volume,\n"
     "degenerate and non-finite polygons, and check's findings per\n"
     "rule; folders as for info. Text shows a few columns, --csv\n"
     "and --json (one object per file) every one; exit status 1\n"
     "when a file cannot be read as STL (its row says why)"},
};

std::string CommandNames() {
  std::string names;
  for (CommandEntry const& command : kCommands)
    names += std::string(names.empty() ? "" : ", ") + command.name;
  return names;
}

// Only the full name matches, not an abbreviation. The result points into the static table, so it
// stays valid, and null means that there is no such command.
CommandEntry const* FindCommand(std::string_view word) {
  for (CommandEntry const& command : kCommands)
    if (word == command.name)
      return &command;
  return nullptr;
}

// The throwing form of FindCommand, for places where an unknown name is the user's mistake.
CommandEntry const& CommandNamed(std::string_view word) {
  if (CommandEntry const* command = FindCommand(word))
    return *command;
  throw UsageError("unknown command '" + std::string(word) + "' (commands: " + CommandNames() +
                   ", help)");
}

// A whole number in [min, max]; the message names that range as `range`
// says it ("a whole number of pixels from 16 to 8192").
std::int32_t ParseWhole(std::string_view option, std::string_view text, std::int64_t min,
                        std::int64_t max, std::string const& range) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+')
    ++first; // from_chars takes no plus sign
  auto [end, error] = std::from_chars(first, last, value);
  // Parsing must consume the whole text, so "12px" fails on its leftover and "+" on having no
  // digits. Numbers too large for 64 bits come back as an error; smaller ones out of range, such
  // as 9000 for --size, fail the comparison.
  if (text.empty() || error != std::errc() || end != last || value < min || value > max)
    throw UsageError(std::string(option) + " takes " + range + ", not '" + std::string(text) + "'");
  // The cast loses nothing as long as callers pass bounds that fit in 32 bits, as those in
  // ParseCommandLine do.
  return static_cast<std::int32_t>(value);
}

// `what` is either empty or ends with a space: "of pixels " with 16 and 8192 gives "a whole number
// of pixels from 16 to 8192".
std::string FromTo(const char* what, std::int64_t min, std::int64_t max) {
  return std::string("a whole number ") + what + "from " + std::to_string(min) + " to " +
         std::to_string(max);
}

// One option as written: which one, and its value for options that take one.
struct GivenOption {
  // Points into kOptions and is never null, since unknown names are refused before an entry is
  // made.
  OptionEntry const* option;
  std::string name; // as the user wrote it, for messages
  std::string value;
};

// Takes the name with its dashes but without "=VALUE", and accepts the long or the short form.
// Null means unknown; a missing short name must be tested first, as comparing with a null pointer
// is undefined.
OptionEntry const* FindOption(std::string_view name) {
  for (OptionEntry const& option : kOptions)
    if (name == option.longName || (option.shortName != nullptr && name == option.shortName))
      return &option;
  return nullptr;
}

// Lists the options whose bits are set, in table order, in two columns.
std::string OptionUsage(unsigned options) {
  std::string text;
  for (OptionEntry const& option : kOptions) {
    if ((options & option.bit) == 0)
      continue;
    std::string left = "  ";
    if (option.shortName != nullptr)
      left += std::string(option.shortName) + ", ";
    left += option.longName;
    if (option.valueName != nullptr)
      left += std::string(" ") + option.valueName;
    // The help starts at column 24. "  -o, --output OUT" has 18 characters and gets 6 spaces; a
    // left side of 24 or more gets one space, so that it never runs into the help.
    left.resize(left.size() < 24 ? 24 : left.size() + 1, ' ');
    std::string help = option.help;
    // Indents continuation lines to the same column. Each search resumes after the break just
    // handled, so no break is found twice.
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, 24, ' ');
    text += left + help + "\n";
  }
  return text;
}

std::string UnitUsage() {
  std::string text = "units (--unit N):\n";
  // One-digit codes get an extra space so that the names line up with those of two-digit codes.
  for (auto const* unit = OrvexHost::UnitNamesBegin(); unit != OrvexHost::UnitNamesEnd(); ++unit)
    text += "  " + std::to_string(unit->code) + (unit->code < 10 ? "   " : "  ") + unit->name +
            (unit->code == Orvex::UnitMillimeter ? " (default)" : "") + "\n";
  return text;
}

// Indents every line but the first, which the caller places itself. Width 0 leaves the text
// unchanged.
std::string Indented(const char* summary, std::size_t width) {
  std::string text = summary;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    text.insert(at + 1, width, ' ');
  return text;
}

const char* const kOptionForms = "Options may stand before or after the command and the file, as\n"
                                 "--opt VALUE or --opt=VALUE; -- ends the options.\n";

const char* const kExitStatus =
    "exit status: 0 done (a readable STL file without facets included), 1 the file\n"
    "cannot be read as STL or the command failed (the reason on standard error),\n"
    "2 wrong command line\n";

} // namespace

// Expects the arguments without the program's name, since the first word is taken as the command.
// The result has its input paths filled in unless it asks for help or the version.
ToolCommand ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args(argv, argv + argc);
  std::vector<std::string_view> words;
  std::vector<GivenOption> options;
  bool wantHelp = false;
  bool wantVersion = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" and an empty argument count as words; an empty one is refused later as a file
    // name. After "--" everything is a word, which allows file names that begin with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      wantHelp = true;
    } else if (arg == "--version") {
      wantVersion = true;
    } else {
      // Without an equals sign the position is npos, and substr then takes the whole argument as
      // the name. "--size=64" splits into "--size" and "64".
      std::size_t const equals = arg.find('=');
      std::string_view const name = arg.substr(0, equals);
      OptionEntry const* option = FindOption(name);
      if (option == nullptr)
        throw UsageError("unknown option '" + std::string(name) + "'");
      GivenOption given{option, std::string(name), ""};
      if (option->valueName == nullptr) {
        if (equals != std::string_view::npos)
          throw UsageError(std::string(name) + " takes no value");
      } else if (equals != std::string_view::npos) {
        given.value = std::string(arg.substr(equals + 1));
      } else {
        if (i + 1 >= args.size())
          throw UsageError(std::string(name) + " needs a value");
        // Takes the next argument whatever it looks like, so "--schema -1" works, and steps past
        // it so that the loop does not read it again.
        given.value = std::string(args[++i]);
      }
      options.push_back(given);
    }
  }

  ToolCommand command;
  // Help comes before all checks that need a command or a file, so "export --help" works without
  // either file. An unknown option has already thrown in the loop above.
  if (wantHelp || (!words.empty() && words[0] == "help")) {
    command.kind = CommandKind::Help;
    // Index of the word that names the topic: 1 in "help export", 0 in "export --help". Only the
    // first form limits the number of words; in the second, further words such as file names are
    // ignored.
    std::size_t const topic = !words.empty() && words[0] == "help" ? 1 : 0;
    if (words.size() > topic + 1 && topic == 1)
      throw UsageError("help takes at most one command");
    // The lookup throws for an unknown topic, so a helpTopic that is set here names a row of the
    // table.
    if (words.size() > topic)
      command.helpTopic = CommandNamed(words[topic]).name;
    return command;
  }
  if (wantVersion) {
    command.kind = CommandKind::Version;
    return command;
  }
  if (words.empty())
    throw UsageError("no command given (commands: " + CommandNames() + ", help)");

  CommandEntry const& entry = CommandNamed(words[0]);
  command.kind = entry.kind;
  // Bits of the options met so far, used to find repeats and contradictions. Options are checked
  // in the order written, so the first wrong one is reported.
  unsigned given = 0;
  for (GivenOption const& option : options) {
    if ((entry.options & option.option->bit) == 0)
      throw UsageError(std::string(entry.name) + " does not take the option '" + option.name + "'");
    if ((given & option.option->bit) != 0)
      throw UsageError(std::string(option.option->longName) + " is given twice; give it once");
    given |= option.option->bit;
    // Tested after the new bit is added, so the pair is caught in either order, at whichever
    // option comes second.
    if ((given & (kColor | kNoColor)) == (kColor | kNoColor))
      throw UsageError("--color and --no-color contradict each other; give one of them");
    if ((given & (kJson | kCsv)) == (kJson | kCsv))
      throw UsageError("--json and --csv contradict each other; give one of them");
    switch (option.option->bit) {
    case kColor:
      command.settings.color = OrvexHost::ColorSetting::On;
      break;
    case kNoColor:
      command.settings.color = OrvexHost::ColorSetting::Off;
      break;
    case kSchema:
      command.settings.colorSchema =
          ParseWhole(option.name, option.value, INT32_MIN, INT32_MAX,
                     FromTo("", INT32_MIN, INT32_MAX) + " (0 RGB, any other BGR)");
      break;
    case kUnit: {
      // The full 32-bit range is let through here because the unit table, not a range, decides
      // which codes exist.
      std::int32_t const unit =
          ParseWhole(option.name, option.value, INT32_MIN, INT32_MAX, "a unit code");
      if (OrvexHost::UnitNameOf(unit) == nullptr)
        throw UsageError(option.name + " takes one of the unit codes " + OrvexHost::UnitCodeList() +
                         " (see --help), not '" + option.value + "'");
      command.settings.unitType = unit;
      break;
    }
    case kJson:
      command.json = true;
      break;
    case kCsv:
      command.csv = true;
      break;
    case kQuiet:
      command.quiet = true;
      break;
    case kForce:
      command.force = true;
      break;
    case kJobs:
      command.jobs = ParseWhole(option.name, option.value, 1, kMaxJobs, FromTo("", 1, kMaxJobs));
      break;
    case kSize:
      command.imageSide = ParseWhole(option.name, option.value, kMinImageSide, kMaxImageSide,
                                     FromTo("of pixels ", kMinImageSide, kMaxImageSide));
      break;
    case kView: {
      // An unknown name gives no value rather than an exception, so the message with the valid
      // names is made here.
      std::optional<ViewDirection> const view = ParseViewDirection(option.value);
      if (!view)
        throw UsageError(option.name + " takes one of " + ViewDirectionNames() + ", not '" +
                         option.value + "'");
      command.view = *view;
      break;
    }
    case kOutput:
      // An empty path must be refused here, because the check at the end takes an empty outputPath
      // to mean that the option is missing.
      if (option.value.empty())
        throw UsageError(option.name + " needs a non-empty file name");
      command.outputPath = option.value;
      break;
    }
  }
  // The first word is the command, so a file needs at least a second one.
  if (words.size() < 2)
    throw UsageError(std::string(entry.name) + " needs an STL file");
  if (words.size() > 2 && !entry.severalFiles)
    throw UsageError(std::string(entry.name) + " takes one STL file; '" + std::string(words[2]) +
                     "' is one too many");
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].empty())
      throw UsageError("the STL file name is empty");
    command.inputPaths.emplace_back(words[i]);
  }
  // Commands for a single file read inputPath; it equals the first entry of inputPaths, which the
  // checks above have made non-empty.
  command.inputPath = command.inputPaths.front();
  // A command that accepts --output also requires it. Only its presence is checked here, not
  // whether the file name's ending suits the command.
  if ((entry.options & kOutput) != 0 && command.outputPath.empty())
    throw UsageError(std::string(entry.name) + " needs an output file: " +
                     (entry.kind == CommandKind::Render
                          ? "-o OUT.png"
                          : "-o OUT.ply, .obj, .glb, .gltf or .html"));
  return command;
}

std::string UsageText() {
  std::string text = "usage: orvex-stl COMMAND FILE [options]\n"
                     "       orvex-stl info|check|survey FILE|FOLDER... [options]\n"
                     "       orvex-stl help [COMMAND] | --help | --version\n"
                     "\n"
                     "Loads an STL file through the STL producer's public API, as a host does.\n"
                     "\n"
                     "commands:\n";
  for (CommandEntry const& command : kCommands) {
    std::string left = std::string("  ") + command.name;
    // Pads the name to the column where the summary starts. A name of more than ten characters
    // would be cut by this resize; the longest now has six.
    left.resize(12, ' ');
    text += left + Indented(command.summary, 12) + "\n";
  }
  text += "\noptions:\n";
  // Joining the bits of all rows makes OptionUsage list every option, so a new row appears here
  // without further change.
  unsigned all = 0;
  for (OptionEntry const& option : kOptions)
    all |= option.bit;
  text += OptionUsage(all);
  text += "  -h, --help            this text; with a command, that command's usage\n"
          "  --version             print the version\n";
  text += std::string("\n") + kOptionForms + "\n" + UnitUsage() + "\n" + kExitStatus;
  return text;
}

// Throws UsageError for a name that is not in the table. The synopsis and the mask of the
// command's row supply the text, so it lists only options that the parser accepts for that
// command.
std::string CommandUsageText(std::string const& name) {
  CommandEntry const& command = CommandNamed(name);
  std::string text = std::string("usage: orvex-stl ") + command.synopsis + "\n\n" +
                     Indented(command.summary, 0) + "\n\noptions:\n" +
                     OptionUsage(command.options) + "\n" + kOptionForms;
  // The unit codes explain --unit, so they are shown only for commands that take it.
  if ((command.options & kUnit) != 0)
    text += "\n" + UnitUsage();
  return text + "\n" + kExitStatus;
}

std::string VersionText() { return std::string("orvex-stl ") + ORVEX_TOOL_VERSION + "\n"; }

} // namespace OrvexTool
