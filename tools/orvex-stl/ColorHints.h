#pragma once

#include "tools/orvex-stl/MeshData.h"

#include <orvex_stl/STLProducerOptions.h>

#include <string>
#include <vector>

namespace OrvexTool {

// One-line notes on colour a user may not expect, from the file's own
// attribute words (binary files only, and only when colour was read):
// words that are all 0, which colour schema 0 reads as opaque black though
// most exporters write 0 without meaning a colour; words that all hold one
// value that looks like padding (0x2020, two spaces; 0xFFFF) yet came out
// as colour. Each hint names --no-color. The file is read again only when
// the mesh has exactly one colour; a file that cannot be read again, or is
// cut short while it is read (TruncatedMappingGuard), gets no hint.
std::vector<std::string> ColorHints(std::string const& path,
                                    Orvex::STLProducerOptions const& options, MeshData const& mesh);

// A colour as its four channels: "255,0,0,255".
std::string RgbaText(Orvex::Color const& color);

// What colour the mesh carries, in a few words: "no colour", "one colour
// 0,0,0,255", "4 colours".
std::string ColorSummary(MeshData const& mesh);

} // namespace OrvexTool
