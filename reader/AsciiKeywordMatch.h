#pragma once

#include "reader/ByteCursor.h"
#include "reader/StlFormatFacts.h"

#include <cstdint>
#include <cstring>

namespace Orvex::Stl {

// True when the cursor stands on the keyword followed by a delimiter inside
// the window; a longer token that starts with the keyword does not match.
// Same answer as TokenLength() == length plus a byte compare, without
// scanning a longer token to its end: the keyword holds no delimiter.
template <AsciiKeyword K> inline bool AtKeyword(ByteCursor const& cursor) {
  constexpr std::uint64_t kLength = TextOf(K).length;
  if (cursor.data == nullptr || cursor.available <= kLength)
    return false;
  std::uint8_t const after = cursor.data[kLength];
  return (after == ' ' || after == '\t' || after == '\r' || after == '\n') &&
         std::memcmp(cursor.data, TextOf(K).text, kLength) == 0;
}

enum class KeywordStep { Matched, Mismatch, OutOfBytes };

// The parser's one step per keyword: OutOfBytes when fewer bytes are left
// than the keyword has (the parse of the window ends), Mismatch when another
// token stands there, and Matched, with the cursor moved past the keyword.
template <AsciiKeyword K> inline KeywordStep TakeKeyword(ByteCursor& cursor) {
  constexpr std::uint64_t kLength = TextOf(K).length;
  if (cursor.available < kLength)
    return KeywordStep::OutOfBytes;
  if (!AtKeyword<K>(cursor))
    return KeywordStep::Mismatch;
  cursor.data += kLength;
  cursor.available -= kLength;
  return KeywordStep::Matched;
}

} // namespace Orvex::Stl
