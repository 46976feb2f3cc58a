#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using Orvex::UTF16String;
using Orvex::UTF8String;

TEST(StringsTest, RoundTripsEveryKindOfCodePoint) {
  // ASCII, two-, three- and four-byte UTF-8.
  const char* texts[] = {"bracket.stl", "Größe.STL", "部品.stl", "\xF0\x9F\x98\x80.stl", ""};
  for (const char* text : texts) {
    UTF16String wide{UTF8String(text)};
    EXPECT_EQ(UTF8String(wide).Str(), text);
  }
  EXPECT_EQ(UTF16String(UTF8String("\xE2\x98\xA0")).Str(), std::wstring(1, L'\x2620'));
}

TEST(StringsTest, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::wstring expected;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       L"a\xFFFD"
       L"b"},                                            // byte that never starts a sequence
      {"\xC3", L"\xFFFD"},                               // truncated two-byte sequence
      {"\xC0\xAF", L"\xFFFD\xFFFD"},                     // overlong encoding of '/'
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},           // encoded surrogate
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"}, // beyond U+10FFFF
  };
  for (Case const& c : cases)
    EXPECT_EQ(UTF16String(UTF8String(c.bytes)).Str(), c.expected) << c.bytes;

  // A lone surrogate in wide text is no valid code point either.
  std::wstring lone(1, static_cast<wchar_t>(0xD800));
  EXPECT_EQ(UTF8String(UTF16String(lone)).Str(), "\xEF\xBF\xBD");
}

TEST(StringsTest, ToLowerIsTheSameInEveryLocale) {
  auto lower = [](const char* text) {
    UTF16String wide{UTF8String(text)};
    wide.ToLower();
    return UTF8String(wide).Str();
  };
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Models\\Bracket.STL", "c:\\models\\bracket.stl"},
      {"GRÖSSE ÀÉÎÕÜ Ÿ", "grösse àéîõü ÿ"},
      {"ČŘŠŽĚÁ", "čřšžěá"},
      {"ΑΒΓ ДЖЯ Ё", "αβγ джя ё"},
      {"部品.STL", "部品.stl"},
      {"×", "×"},   // the multiplication sign has no lower case
      {"İI", "ii"}, // no dotless i, whatever the locale
  };
  const char* saved = std::setlocale(LC_ALL, nullptr);
  std::string savedLocale = saved ? saved : "C";
  for (const char* locale : {"C", "tr_TR.UTF-8", "de_DE.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    for (auto const& c : cases)
      EXPECT_EQ(lower(c.first), c.second) << c.first << " in " << locale;
  }
  std::setlocale(LC_ALL, savedLocale.c_str());
}

TEST(StringsTest, ConcatenatesUtf8) {
  EXPECT_EQ((UTF8String("Part.") + UTF8String("größe.stl")).Str(), "Part.größe.stl");
}

} // namespace
