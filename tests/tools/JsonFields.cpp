/*
 * Finds a value by plain text search for the quoted key, colon and one space, without parsing, so
 * a nested value is cut short.
 */
#include "tests/tools/JsonFields.h"

namespace OrvexToolTest {

std::optional<std::string> JsonField(std::string const& json, std::string const& key) {
  std::string const marker = "\"" + key + "\": ";
  std::size_t start = json.find(marker);
  if (start == std::string::npos)
    return std::nullopt;
  start += marker.size();
  std::size_t end = json.find_first_of(",}\n", start);
  return json.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace OrvexToolTest
