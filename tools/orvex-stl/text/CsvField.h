#pragma once

#include <string>
#include <string_view>

namespace OrvexTool {

// Text as one CSV field: enclosed in double quotes, with each quote doubled,
// when it holds a comma, a double quote, a line end or begins or ends with a
// space; as it is otherwise. Line ends never reach the field from names:
// callers pass text through TerminalText first, so every record is one line.
std::string CsvField(std::string_view text);

} // namespace OrvexTool
