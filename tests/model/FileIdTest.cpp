#include "model/FileName.h"

#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

#include <gtest/gtest.h>

namespace {

// The id from a host's wide path, the same whether wchar_t holds UTF-32
// (Linux) or UTF-16 with surrogate pairs (Windows; the Windows check runs
// this table under Wine).
TEST(FileIdTest, SameIdForEveryWidthOfWideText) {
  struct Row {
    const char* path;
    const char* id;
    const char* what;
  };
  const Row rows[] = {
      {"C:\\Models\\Bracket.STL", "bracket.stl", "ASCII"},
      {"/m/\xF0\x90\x90\x80\xF0\x90\x90\x81.STL", "\xF0\x90\x90\xA8\xF0\x90\x90\xA9.stl",
       "Deseret capitals lower-cased above U+FFFF"},
      {"C:\\Teile\\\xF0\x9F\x98\x80-\xC3\x84.stl", "\xF0\x9F\x98\x80-\xC3\xA4.stl",
       "an emoji, which has no case, beside a Latin-1 capital"},
      {"C:\xF0\x90\x90\x80.stl", "\xF0\x90\x90\xA8.stl", "after a drive colon"},
      {"D:\\\xF0\x9D\x94\xB8/\xE2\x84\xAA\xF0\x90\x90\x80", "k\xF0\x90\x90\xA8",
       "after a folder outside the BMP; the Kelvin sign lowers to k"},
  };
  for (Row const& row : rows) {
    Orvex::UTF16String path{Orvex::UTF8String(row.path)};
    EXPECT_EQ(Orvex::Stl::FileIdOf(path).Str(), row.id) << row.what;
  }
}

} // namespace
