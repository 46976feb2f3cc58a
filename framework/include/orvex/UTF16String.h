#pragma once

#include <orvex/Export.h>

#include <string>

namespace Orvex {

class UTF8String;

// Wide text: wchar_t code units (UTF-32 on Linux, UTF-16 on Windows).
class ORVEX_API UTF16String {
public:
  UTF16String() = default;
  UTF16String(const wchar_t* text);
  explicit UTF16String(std::wstring text);
  UTF16String(UTF8String const& text);

  // Zero-terminated wide text.
  const wchar_t* Value() const { return text_.c_str(); }
  std::wstring const& Str() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }

  // Lower-cases in place, one character for one, the same in every process
  // locale. Covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
  void ToLower();

  bool operator==(UTF16String const& other) const { return text_ == other.text_; }
  bool operator!=(UTF16String const& other) const { return text_ != other.text_; }

private:
  std::wstring text_;
};

} // namespace Orvex
