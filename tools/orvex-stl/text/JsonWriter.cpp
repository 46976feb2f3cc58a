/*
 * Writes JSON straight to the stream as the calls come in. Each value and key first passes through
 * BeforeValue, which uses the stack of open containers to place commas and line breaks. Key sets a
 * flag so that the value after it gets no separator of its own. Pairing of Begin and End is not
 * checked.
 */
#include "tools/orvex-stl/text/JsonWriter.h"

#include "tools/host/FloatText.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <cmath>

namespace OrvexTool {

std::string JsonWriter::Escape(std::string_view utf8) {
  static const char hex[] = "0123456789abcdef";
  // The framework's conversion replaces each invalid UTF-8 sequence by U+FFFD.
  std::string const valid =
      Orvex::UTF8String(Orvex::UTF16String(Orvex::UTF8String(std::string(utf8)))).Str();
  std::string escaped;
  escaped.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass the
    // control-character test below.
    unsigned char c = static_cast<unsigned char>(valid[i]);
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
      if (c < 0x20) {
        // Two hex digits are enough below 0x20: byte 0x1f ends in 1 and f.
        escaped += "\\u00";
        escaped += hex[c >> 4];
        escaped += hex[c & 0xF];
      } else {
        escaped += static_cast<char>(c);
      }
    }
  }
  return escaped;
}

void JsonWriter::NewLine() {
  out_ << '\n';
  for (std::size_t i = 0; i < levels_.size(); ++i)
    out_ << "  ";
}

void JsonWriter::BeforeValue() {
  // The key has already placed the comma and the line break for this member.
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
  // Pushed after BeforeValue, which must treat the container as a member of its parent.
  levels_.push_back({oneLine_ ? Layout::Inline : layout, true});
}

void JsonWriter::BeginArray(Layout layout) {
  BeforeValue();
  out_ << '[';
  levels_.push_back({oneLine_ ? Layout::Inline : layout, true});
}

void JsonWriter::Close(char bracket) {
  // Needs an open container. The level is popped before NewLine so that the bracket is indented
  // like the line that opened it; an empty container closes on the same line.
  Level level = levels_.back();
  levels_.pop_back();
  if (level.layout == Layout::Block && !level.empty)
    NewLine();
  out_ << bracket;
  // Closing the outermost container ends the line, which separates documents in a stream.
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

namespace {

// The string a non-finite number is written as; null for a finite one.
const char* NonFiniteName(double value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

} // namespace

void JsonWriter::Float(float value) {
  // String calls BeforeValue itself, so calling it here first would place a second comma.
  if (const char* name = NonFiniteName(value))
    return String(name);
  BeforeValue();
  out_ << OrvexHost::FloatText(value);
}

void JsonWriter::Double(double value) {
  if (const char* name = NonFiniteName(value))
    return String(name);
  BeforeValue();
  out_ << OrvexHost::DoubleText(value);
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
