#include "tools/orvex-stl/commands/ColorHints.h"

#include "tools/orvex-stl/text/TerminalText.h"

namespace OrvexTool {

ColorOutcome ApplyColorSetting(std::string const& path, OrvexHost::ColorSetting setting,
                               Orvex::STLProducerOptions const& options,
                               OrvexHost::MeshData& mesh) {
  ColorOutcome outcome;
  if (setting == OrvexHost::ColorSetting::Off)
    return outcome;
  std::optional<OrvexHost::ColorlessWords> const words =
      OrvexHost::FindColorlessWords(path, options, mesh);
  if (!words)
    return outcome;
  if (setting == OrvexHost::ColorSetting::Auto) {
    OrvexHost::DropColors(mesh);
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

std::string RgbaText(Orvex::Color const& color) {
  return std::to_string(color.Red()) + "," + std::to_string(color.Green()) + "," +
         std::to_string(color.Blue()) + "," + std::to_string(color.Alpha());
}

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
