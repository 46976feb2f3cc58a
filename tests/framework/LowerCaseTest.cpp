#include <orvex/UTF16String.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Code point -> simple lower case, from the lines of UnicodeData.txt kept in
// the fixture (field 0 the code point, field 13 its lower case).
std::map<char32_t, char32_t> DatabaseLowerCase() {
  std::ifstream in(ORVEX_FIXTURES_DIR "/UnicodeLowerCase.txt");
  EXPECT_TRUE(in) << "cannot open " ORVEX_FIXTURES_DIR "/UnicodeLowerCase.txt";
  std::map<char32_t, char32_t> lower;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, ';');)
      fields.push_back(field);
    // A trailing empty field is dropped by getline: 14 or 15 fields.
    EXPECT_GE(fields.size(), 14u) << line;
    if (fields.size() < 14 || fields[13].empty())
      continue;
    lower[static_cast<char32_t>(std::stoul(fields[0], nullptr, 16))] =
        static_cast<char32_t>(std::stoul(fields[13], nullptr, 16));
  }
  return lower;
}

void AppendCodePoint(std::wstring& text, char32_t c) {
  if (sizeof(wchar_t) == 2 && c >= 0x10000) {
    text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    text += static_cast<wchar_t>(c);
  }
}

// Every code point, in one string, lowers to the database's simple lower
// case, or to itself when the database gives none.
TEST(LowerCaseTest, EveryCodePointFollowsTheDatabase) {
  const std::map<char32_t, char32_t> database = DatabaseLowerCase();
  ASSERT_FALSE(database.empty());

  std::wstring text;
  std::wstring expected;
  std::vector<std::size_t> starts;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF)
      continue; // surrogates are no characters
    starts.push_back(text.size());
    AppendCodePoint(text, c);
    auto found = database.find(c);
    AppendCodePoint(expected, found == database.end() ? c : found->second);
  }
  Orvex::UTF16String wide(text);
  wide.ToLower();
  std::wstring const& lowered = wide.Str();
  ASSERT_EQ(lowered.size(), expected.size());

  std::vector<std::string> wrong;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t start = starts[i];
    std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    if (lowered.compare(start, end - start, expected, start, end - start) != 0) {
      std::ostringstream what;
      what << std::hex << "U+" << static_cast<std::uint32_t>(text[start]) << " gave "
           << static_cast<std::uint32_t>(lowered[start]) << ", expected "
           << static_cast<std::uint32_t>(expected[start]);
      wrong.push_back(what.str());
    }
  }
  std::string firstWrong;
  for (std::size_t i = 0; i < wrong.size() && i < 10; ++i)
    firstWrong += "\n  " + wrong[i];
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " code points lower wrongly:" << firstWrong;
}

} // namespace
