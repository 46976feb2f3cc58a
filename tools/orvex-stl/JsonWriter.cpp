/*
 * Streams JSON straight to an output, keeping just a stack of open levels and a flag for a key
 * that awaits its value. Keys, values and opening brackets first pass through BeforeValue, which
 * writes the comma and line break their position calls for. Callers must pair each Begin with its
 * End and follow each Key with one value, as the writer does not check this.
 */
#include "tools/orvex-stl/JsonWriter.h"

#include "tools/orvex-stl/FloatText.h"

#include <cmath>

namespace OrvexTool {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when it is invalid
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The lead byte fixes the length and supplies the top bits. C0 and C1 could start only overlong
  // forms, and F5 upward only code points past the limit, so they fall through to 0 along with
  // stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
  // inside the text.
  if (i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u)
      return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF)
    return 0;
  return length;
}

} // namespace

std::string JsonWriter::Escape(std::string_view utf8) {
  static const char hex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      std::size_t length = Utf8SequenceLength(utf8, i);
      if (length == 0) {
        // One bad byte is replaced and skipped, and decoding resumes at the next: E2 82 at the end
        // of the text gives two replacement characters.
        escaped += "\\ufffd";
        ++i;
      } else {
        escaped.append(utf8.data() + i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
    case '"':
      escaped += "\\\"";
      break;
    case '\\':
      escaped += "\\\\";
      break;
    case '\b':
      escaped += "\\b";
      break;
    case '\f':
      escaped += "\\f";
      break;
    case '\n':
      escaped += "\\n";
      break;
    case '\r':
      escaped += "\\r";
      break;
    case '\t':
      escaped += "\\t";
      break;
    default:
      // Control bytes without a short form get two hex digits: 0x1f is split into 1 and f.
      if (c < 0x20) {
        escaped += "\\u00";
        escaped += hex[c >> 4];
        escaped += hex[c & 0xF];
      } else {
        escaped += static_cast<char>(c);
      }
    }
    ++i;
  }
  return escaped;
}

void JsonWriter::NewLine() {
  out_ << '\n';
  for (std::size_t i = 0; i < levels_.size(); ++i)
    out_ << "  ";
}

// A value right after its key needs no separator, because Key already went through here. Otherwise
// every item but the first in a level gets a comma, and an item of a Block level starts on a new
// line.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty())
    return;
  Level& level = levels_.back();
  if (!level.empty)
    out_ << (level.layout == Layout::Inline ? ", " : ",");
  if (level.layout == Layout::Block)
    NewLine();
  level.empty = false;
}

void JsonWriter::BeginObject(Layout layout) {
  BeforeValue();
  out_ << '{';
  levels_.push_back({layout, true});
}

void JsonWriter::BeginArray(Layout layout) {
  BeforeValue();
  out_ << '[';
  levels_.push_back({layout, true});
}

// Needs an open level. It is popped before NewLine, so that the bracket lines up with the parent's
// indent. An empty level closes on the same line, as {} or [], and closing the outermost one ends
// the output with a line break.
void JsonWriter::Close(char bracket) {
  Level level = levels_.back();
  levels_.pop_back();
  if (level.layout == Layout::Block && !level.empty)
    NewLine();
  out_ << bracket;
  if (levels_.empty())
    out_ << '\n';
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ << '"' << Escape(name) << "\": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out_ << '"' << Escape(utf8) << '"';
}

void JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  out_ << value;
}

void JsonWriter::UInt(std::uint64_t value) {
  BeforeValue();
  out_ << value;
}

void JsonWriter::Float(float value) {
  // JSON has no literal for NaN or the infinities, so they go out as strings. String calls
  // BeforeValue itself, which must run just once per value, hence the return.
  if (std::isnan(value))
    return String("NaN");
  if (std::isinf(value))
    return String(value > 0 ? "Infinity" : "-Infinity");
  BeforeValue();
  out_ << FloatText(value);
}

void JsonWriter::Double(double value) {
  if (std::isnan(value))
    return String("NaN");
  if (std::isinf(value))
    return String(value > 0 ? "Infinity" : "-Infinity");
  BeforeValue();
  out_ << DoubleText(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ << (value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  out_ << "null";
}

} // namespace OrvexTool
