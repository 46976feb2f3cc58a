// ParseNumber and ReadNumber on arbitrary tokens. Each token is copied into
// a heap block of exactly its length, so AddressSanitizer reports any read
// past it.
//
// Checked: the result is never NaN; bytes after the token never change its
// value (a byte that no number continues with, appended, gives the same
// bits); ReadNumber over the same bytes reads the token that follows the
// blanks, gives ParseNumber's value for it and moves exactly past it.

#include "fuzz/FuzzCheck.h"

#include "reader/ByteCursor.h"
#include "reader/NumberParser.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::unique_ptr<std::uint8_t[]> ExactCopy(const std::uint8_t* bytes, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
  if (size != 0)
    std::memcpy(copy.get(), bytes, size);
  return copy;
}

bool IsDelimiter(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> token = ExactCopy(data, size);
  float value = Orvex::Stl::ParseNumber(token.get(), size);
  FUZZ_CHECK(!std::isnan(value));

  // The token as it stands in a line: followed by bytes that end it.
  std::unique_ptr<std::uint8_t[]> followed(new std::uint8_t[size + 2]);
  if (size != 0)
    std::memcpy(followed.get(), data, size);
  followed[size] = 'x';
  followed[size + 1] = '9';
  FUZZ_CHECK(BitsOf(Orvex::Stl::ParseNumber(followed.get(), size)) == BitsOf(value));
  FUZZ_CHECK(BitsOf(Orvex::Stl::ParseNumber(followed.get(), size + 1)) == BitsOf(value));

  Orvex::Stl::ByteCursor cursor(token.get(), size);
  float read = 0.0f;
  std::size_t blanks = 0;
  while (blanks < size && (data[blanks] == ' ' || data[blanks] == '\t'))
    ++blanks;
  std::size_t tokenEnd = blanks;
  while (tokenEnd < size && !IsDelimiter(data[tokenEnd]))
    ++tokenEnd;
  bool hasToken = tokenEnd < size && tokenEnd > blanks;
  FUZZ_CHECK(Orvex::Stl::ReadNumber(cursor, read) == hasToken);
  if (hasToken) {
    FUZZ_CHECK(!std::isnan(read));
    FUZZ_CHECK(BitsOf(read) ==
               BitsOf(Orvex::Stl::ParseNumber(token.get() + blanks, tokenEnd - blanks)));
    FUZZ_CHECK(cursor.data == token.get() + tokenEnd);
    FUZZ_CHECK(cursor.available == size - tokenEnd);
  }
  return 0;
}
