/*
 * Turns the result of applying a colour setting into the note and hints that a user sees, and
 * prints them. ApplyColorSetting changes the mesh first and then describes the outcome; callers
 * that have already applied the setting can call DescribeColorSetting directly.
 */
#include "tools/orvex-stl/commands/ColorHints.h"

#include "tools/orvex-stl/text/TerminalText.h"

namespace OrvexTool {

// Without colourless words, or with colour switched off, there is nothing to explain and the
// outcome stays empty. Otherwise Auto gives a note and On gives exactly one hint.
ColorOutcome DescribeColorSetting(OrvexHost::ColorSetting setting,
                                  std::optional<OrvexHost::ColorlessWords> const& words,
                                  OrvexHost::MeshData const& mesh) {
  ColorOutcome outcome;
  if (!words || setting == OrvexHost::ColorSetting::Off)
    return outcome;
  if (setting == OrvexHost::ColorSetting::Auto) {
    outcome.note = OrvexHost::ColorlessNote(*words, "--color");
  } else if (words->word == 0) {
    outcome.hints.push_back(words->description +
                            ", which colour schema 0 reads as opaque black (most exporters "
                            "write 0 without meaning a colour); --no-color reads the file "
                            "without colour");
  } else {
    outcome.hints.push_back(words->description + " rather than colour, yet it came out as " +
                            ColorSummary(mesh) + "; --no-color reads the file without colour");
  }
  return outcome;
}

ColorOutcome ApplyColorSetting(std::string const& path, OrvexHost::ColorSetting setting,
                               Orvex::STLProducerOptions const& options,
                               OrvexHost::MeshData& mesh) {
  // The call in the argument list must finish before the description starts: `mesh` is passed by
  // reference, so ColorSummary sees its palette as the setting left it.
  return DescribeColorSetting(
      setting, OrvexHost::ApplyColorSettingToMesh(path, setting, options, mesh), mesh);
}

// Judges by the palette's size alone: an empty palette is no colour, and a single entry is spelled
// out.
std::string ColorSummary(OrvexHost::MeshData const& mesh) {
  if (mesh.palette.empty())
    return "no colour";
  if (mesh.palette.size() == 1)
    return "one colour " + RgbaText(mesh.palette[0].color);
  return std::to_string(mesh.palette.size()) + " colours";
}

void WriteNotesAndHints(std::vector<std::string> const& fileNotes, ColorOutcome const& color,
                        std::ostream& out) {
  for (std::string const& note : fileNotes)
    out << "note: " << TerminalText(note) << '\n';
  if (color.note)
    out << *color.note << '\n';
  for (std::string const& hint : color.hints)
    out << "hint: " << hint << '\n';
}

} // namespace OrvexTool
