#include "model/FileName.h"

#include <orvex/UTF8String.h>

#include <string>

namespace Orvex::Stl {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// A drive prefix: a letter and a colon ("C:").
constexpr std::size_t kDrivePrefixLength = 2;

bool HasDrivePrefix(std::wstring const& text) {
  return text.size() >= kDrivePrefixLength && text[1] == L':' &&
         ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
}

} // namespace

UTF16String FileNameOf(UTF16String const& path) {
  std::wstring const& text = path.Str();
  std::size_t lastSeparator = text.find_last_of(L"/\\");
  if (lastSeparator == std::wstring::npos) {
    if (HasDrivePrefix(text) && text.size() > kDrivePrefixLength)
      return UTF16String(text.substr(kDrivePrefixLength));
    return path;
  }
  if (lastSeparator + 1 < text.size())
    return UTF16String(text.substr(lastSeparator + 1));
  // The path ends in a separator: a root alone names its separator, any
  // other path names its last directory as ".".
  std::size_t rootEnd = HasDrivePrefix(text) ? kDrivePrefixLength : 0;
  bool onlyRoot = true;
  for (std::size_t i = rootEnd; i < text.size(); ++i)
    onlyRoot = onlyRoot && IsSeparator(text[i]);
  if (onlyRoot)
    return UTF16String(std::wstring(1, text[lastSeparator]));
  return UTF16String(L".");
}

UTF8String FileIdOf(UTF16String const& path) {
  UTF16String name = FileNameOf(path);
  name.ToLower();
  return UTF8String(name);
}

} // namespace Orvex::Stl
