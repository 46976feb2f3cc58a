#pragma once

#include "tools/host/ColorWords.h"
#include "tools/host/MeshData.h"
#include "tools/host/RgbaText.h"

#include <orvex_stl/STLProducerOptions.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace OrvexTool {

// What the tool tells about the colours it uses.
struct ColorOutcome {
  // The one line shown when the colour setting Auto left the colours out
  // ("no colour: every attribute word is 0; --color to use them").
  std::optional<std::string> note;
  // With --color, notes on colours a user may not expect: the same words,
  // used as colour as asked. Each names --no-color.
  std::vector<std::string> hints;
};

// Applies the colour setting to a mesh read with `options`
// (OrvexHost::ApplyColorSettingToMesh): under Auto, words that carry no colour
// leave the mesh without colour and give the note; under On they stay and
// give a hint.
ColorOutcome ApplyColorSetting(std::string const& path, OrvexHost::ColorSetting setting,
                               Orvex::STLProducerOptions const& options, OrvexHost::MeshData& mesh);

// The note or hints for words that the colour setting found
// (OrvexHost::ApplyColorSettingToMesh) in a mesh it was applied to.
ColorOutcome DescribeColorSetting(OrvexHost::ColorSetting setting,
                                  std::optional<OrvexHost::ColorlessWords> const& words,
                                  OrvexHost::MeshData const& mesh);

// The lines that follow the one naming a written file: the file's notes
// (OutputDestination), then the colour note and hints.
void WriteNotesAndHints(std::vector<std::string> const& fileNotes, ColorOutcome const& color,
                        std::ostream& out);

using OrvexHost::RgbaText;

// What colour the mesh carries, in a few words: "no colour", "one colour
// 0,0,0,255", "4 colours".
std::string ColorSummary(OrvexHost::MeshData const& mesh);

} // namespace OrvexTool
