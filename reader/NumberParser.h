#pragma once

#include "reader/ByteCursor.h"

#include <cstdint>

namespace Orvex::Stl {

// The number grammar of ASCII STL, read in place with no terminator and no
// locale: optional sign, digits, optional "." and digits, optional "e"/"E"
// with optional sign and digits. Every digit is folded in as mantissa * 10 + d
// in double precision (two roundings each), the decimal exponent is applied
// by binary powering, and the double is rounded to the nearest float. Bytes
// after the last part recognised are ignored.
//
// Sharp edges, all deliberate:
// - no digit before the exponent gives +0 ("abc", "-", ".e5");
// - a decimal exponent below -1021 or above 1024 gives +3.4028235e38 whatever
//   the sign ("1e-2000", "-1e2000"); an exponent too long for 32 bits
//   saturates and lands there too;
// - a value beyond the float range gives an infinity of its sign ("1e39");
// - where the powering would give NaN (0 times infinity, infinity over
//   infinity: "0e512", a mantissa of over 308 digits with a large negative
//   exponent) the result is zero with the token's sign.
// Reads exactly [token, token + length).
float ParseNumber(const std::uint8_t* token, std::uint64_t length);

// The same value, and how many bytes of the token the grammar took: 0 when
// it holds no digit before its exponent, less than length when bytes follow
// that the grammar ignores.
float ParseNumber(const std::uint8_t* token, std::uint64_t length, std::uint64_t& usedLength);

// Skips blanks and reads the token there with ParseNumber. False, with the
// cursor past the blanks, when there is no token: the cursor stands on a
// line end, or the token runs to the end of the bytes without a delimiter.
bool ReadNumber(ByteCursor& cursor, float& value);

} // namespace Orvex::Stl
