#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace OrvexTool {

// Text made safe to show on a terminal: control bytes (0x00 to 0x1F, 0x7F),
// control characters U+0080 to U+009F and bytes that are not part of valid
// UTF-8 become \xNN, one per byte, so a file name cannot move the cursor,
// set the title or switch the terminal's mode. Everything else, valid UTF-8
// included, is kept. For one line: a line end in the text is escaped too.
std::string TerminalText(std::string_view text);

// Writes "orvex-stl: MESSAGE" and a line end to `err`, the message made
// safe by TerminalText.
void WriteErrorLine(std::ostream& err, std::string_view message);

} // namespace OrvexTool
