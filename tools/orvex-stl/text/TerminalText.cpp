/*
 * Escapes a message for one terminal line. TerminalText walks the text from the front, asks
 * SequenceLength how many bytes the next character takes, and either copies those bytes or hands
 * each to AppendEscaped; WriteErrorLine puts a prefix and a line end around the result.
 */
#include "tools/orvex-stl/text/TerminalText.h"

#include <cstdint>

namespace OrvexTool {

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  unsigned char const lead = byte(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead < 0x80)
    return 1;
  // 0xC0 and 0xC1 could only start overlong forms, so the range begins at 0xC2 and the overlong
  // test below needs no case for length 2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0u) != 0x80u)
      return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    point = point << 6 | (byte(k) & 0x3Fu);
  }
  bool const overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  bool const surrogate = point >= 0xD800 && point <= 0xDFFF;
  if (overlong || surrogate || point > 0x10FFFF)
    return 0;
  return length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xFu];
}

} // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto const byte = static_cast<unsigned char>(text[at]);
    std::size_t const length = SequenceLength(text, at);
    bool const c0 = byte < 0x20 || byte == 0x7F;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; length 2 guarantees that text[at + 1]
    // exists.
    bool const c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length == 0 || c0 || c1) {
      // An invalid sequence gives up one byte only, so a valid character right after it is still
      // recognised.
      std::size_t const count = length == 0 ? 1 : length;
      for (std::size_t k = 0; k < count; ++k)
        AppendEscaped(out, static_cast<unsigned char>(text[at + k]));
      at += count;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

void WriteErrorLine(std::ostream& err, std::string_view message) {
  err << "orvex-stl: " << TerminalText(message) << '\n';
}

} // namespace OrvexTool
