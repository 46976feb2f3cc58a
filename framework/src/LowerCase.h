#pragma once

namespace Orvex {

// The simple (one to one) lower-case mapping of the Unicode Character
// Database: the lower case of c, or c itself when it has none. Independent of
// the process locale. Any char32_t is accepted; values that are not code
// points map to themselves. A code point above U+FFFF never maps into the
// Basic Multilingual Plane nor the other way round.
char32_t LowerCaseOf(char32_t c);

} // namespace Orvex
