#pragma once

#include "tools/host/LoadSettings.h"
#include "tools/host/MeshData.h"

#include <orvex_stl/STLProducerOptions.h>

#include <cstdint>
#include <optional>
#include <string>

namespace OrvexHost {

// Attribute words that came out as the mesh's only colour although they
// carry none: every word 0 under colour schema 0 with no "COLOR=" text in
// the header (most exporters write 0 without meaning a colour), or every
// word one value that looks like padding (0x2020, two spaces; 0xFFFF).
struct ColorlessWords {
  std::uint16_t word = 0;
  // "every attribute word is 0", "every attribute word is 0x2020 (two ASCII
  // spaces), padding"
  std::string description;
};

// Looks at the file's own words only when colour was read, the file is
// binary and the mesh has exactly one colour (any other palette cannot come
// from equal words), so a colourful file is not read again. A file that
// cannot be read again, or is cut short while it is read
// (TruncatedMappingGuard), gives nothing: the load already succeeded.
std::optional<ColorlessWords> FindColorlessWords(std::string const& path,
                                                 Orvex::STLProducerOptions const& options,
                                                 MeshData const& mesh);

// Applies the colour setting to a mesh read with `options`: Off changes
// nothing; otherwise words that carry no colour are looked for, and Auto then
// leaves the mesh without colour (DropColors). Returns the words found.
std::optional<ColorlessWords> ApplyColorSettingToMesh(std::string const& path, ColorSetting setting,
                                                      Orvex::STLProducerOptions const& options,
                                                      MeshData& mesh);

// The mesh as a load without colour gives it: no palette, no polygon colours.
void DropColors(MeshData& mesh);

// The one line a host shows when Auto dropped the colours: "no colour:
// every attribute word is 0; --color to use them", with the host's own way
// of asking for them.
std::string ColorlessNote(ColorlessWords const& words, std::string const& useThem);

} // namespace OrvexHost
