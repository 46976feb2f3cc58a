#pragma once

#include <optional>
#include <string>

namespace OrvexToolTest {

// The raw text of the first value written as "key": value in a JSON text,
// up to the next comma, closing bracket or line end; nullopt when the key
// does not occur. Enough for the flat numbers and literals tests compare.
std::optional<std::string> JsonField(std::string const& json, std::string const& key);

} // namespace OrvexToolTest
