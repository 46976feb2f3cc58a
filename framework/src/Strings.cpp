/*
 * Converts text between UTF-8 bytes and wide characters, and lower-cases wide text in place. Each
 * conversion decodes one code point at a time and appends it in the other encoding, so the
 * decoders must advance the position on every call or the loops would not end. Input that cannot
 * be decoded becomes U+FFFD and conversion goes on.
 */
#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include "LowerCase.h"

#include <cstddef>
#include <cstdint>

namespace Orvex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates, 0xD800 to 0xDFFF, are code points but not characters, and no encoding may carry them
// alone.
bool IsScalarValue(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// U+20AC falls in the three-byte range and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (!IsScalarValue(c))
    c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendWide(std::wstring& out, char32_t c) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(c);
}

// Decodes one code point of UTF-8 at text[i], advancing i. A malformed,
// overlong or truncated sequence yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string const& text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // Length 0 marks a stray continuation byte, 0x80 to 0xBF. The size check keeps the loop below
  // from reading past the end.
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  static const char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is overlong; each of its bytes
  // ends up as its own U+FFFD.
  if (c < kMinimum[length] || !IsScalarValue(c)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return c;
}

// Decodes one code point of wide text at text[i], advancing i; a lone
// surrogate yields U+FFFD.
char32_t DecodeWide(std::wstring const& text, std::size_t& i) {
  char32_t c = static_cast<char32_t>(text[i++]);
  if constexpr (sizeof(wchar_t) == 2) {
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
      char32_t low = static_cast<char32_t>(text[i]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++i;
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  return IsScalarValue(c) ? c : kReplacement;
}

} // namespace

UTF8String::UTF8String(const char* text) : text_(text ? text : "") {}
UTF8String::UTF8String(std::string text) : text_(std::move(text)) {}
UTF8String::UTF8String(UTF16String const& text) {
  std::wstring const& wide = text.Str();
  // A lower bound, since each wide unit yields at least one byte; non-ASCII text may still grow
  // the buffer.
  text_.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();)
    AppendUtf8(text_, DecodeWide(wide, i));
}

UTF8String UTF8String::operator+(UTF8String const& other) const {
  return UTF8String(text_ + other.text_);
}

UTF16String::UTF16String(const wchar_t* text) : text_(text ? text : L"") {}
UTF16String::UTF16String(std::wstring text) : text_(std::move(text)) {}
UTF16String::UTF16String(UTF8String const& text) {
  std::string const& bytes = text.Str();
  // Enough for the whole result, as no sequence yields more wide units than it has bytes.
  text_.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();)
    AppendWide(text_, DecodeUtf8(bytes, i));
}

void UTF16String::ToLower() {
  for (std::size_t i = 0; i < text_.size();) {
    std::size_t start = i;
    char32_t c = DecodeWide(text_, i);
    // Lone surrogates and values beyond U+10FFFF decode as U+FFFD and stay.
    char32_t lower = c == kReplacement ? c : LowerCaseOf(c);
    if (lower == c)
      continue;
    // One unit read means one unit written, because LowerCaseOf never maps across U+FFFF; the
    // positions that follow stay valid.
    if (i - start == 1) {
      text_[start] = static_cast<wchar_t>(lower);
    } else {
      // A surrogate pair: its lower case lies above U+FFFF as well.
      lower -= 0x10000;
      text_[start] = static_cast<wchar_t>(0xD800 + (lower >> 10));
      text_[start + 1] = static_cast<wchar_t>(0xDC00 + (lower & 0x3FF));
    }
  }
}

} // namespace Orvex
