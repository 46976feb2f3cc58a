#pragma once

#include <orvex/Export.h>

#include <cstddef>
#include <functional>
#include <string>

namespace Orvex {

class UTF16String;

// UTF-8 text. Holds bytes as given; conversion from UTF16String encodes every
// valid code point exactly and replaces invalid sequences with U+FFFD.
class ORVEX_API UTF8String {
public:
  UTF8String() = default;
  UTF8String(const char* text);
  explicit UTF8String(std::string text);
  UTF8String(UTF16String const& text);

  const char* Value() const { return text_.c_str(); }
  std::string const& Str() const { return text_; }
  std::size_t Length() const { return text_.size(); }
  bool IsEmpty() const { return text_.empty(); }

  UTF8String operator+(UTF8String const& other) const;
  bool operator==(UTF8String const& other) const { return text_ == other.text_; }
  bool operator!=(UTF8String const& other) const { return text_ != other.text_; }
  bool operator<(UTF8String const& other) const { return text_ < other.text_; }

private:
  std::string text_;
};

} // namespace Orvex

namespace std {
template <> struct hash<Orvex::UTF8String> {
  std::size_t operator()(Orvex::UTF8String const& s) const noexcept {
    return std::hash<std::string>()(s.Str());
  }
};
} // namespace std
