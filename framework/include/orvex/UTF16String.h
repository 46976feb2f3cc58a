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

  // Lower-cases in place by the simple (one to one) lower-case mapping of the
  // Unicode Character Database, in every script, the same in every process
  // locale. The length never changes: U+0130 gives 'i' without a combining
  // dot, U+1E9E gives U+00DF. Lone surrogates stay as they are.
  void ToLower();

  bool operator==(UTF16String const& other) const { return text_ == other.text_; }
  bool operator!=(UTF16String const& other) const { return text_ != other.text_; }

private:
  std::wstring text_;
};

} // namespace Orvex
