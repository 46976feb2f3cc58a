/*
 * Decides on quoting first, then copies byte by byte.
 */
#include "tools/orvex-stl/text/CsvField.h"

namespace OrvexTool {

std::string CsvField(std::string_view text) {
  // Empty text stays unquoted, and the check for it guards front() and back().
  bool const quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted)
    return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"')
      field += '"';
    field += c;
  }
  return field + "\"";
}

} // namespace OrvexTool
