/*
 * Checks how a cursor over a byte range moves and stops. Standing at the end with nothing left
 * differs from being empty: a cursor at the end is still live, while overrunning the range empties
 * it, and the calls tried after that leave it empty. The scanning rows run on copies of one
 * cursor, so that one move does not affect the next check.
 */
#include "reader/ByteCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvex::Stl::ByteCursor;

// The cursor points into bytes, so pass a string that outlives it.
ByteCursor Over(std::string const& bytes) {
  return ByteCursor(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ByteCursor, AdvanceEmptiesOnlyWhenOverrun) {
  std::string bytes = "abc";
  ByteCursor cursor = Over(bytes);
  EXPECT_TRUE(cursor.Advance(3));
  EXPECT_FALSE(cursor.IsEmpty()); // at the end, not stopped
  EXPECT_EQ(cursor.available, 0u);
  EXPECT_FALSE(cursor.Advance(1));
  EXPECT_TRUE(cursor.IsEmpty());
  // Every operation leaves an empty cursor empty.
  cursor.SkipBlanks();
  EXPECT_FALSE(cursor.SkipLine());
  EXPECT_EQ(cursor.TokenLength(), 0u);
  EXPECT_FALSE(cursor.Advance(0));
  EXPECT_TRUE(cursor.IsEmpty());
}

// In "\t  x " the first byte is a blank, so there is no token; SkipBlanks passes 3 of the 5 bytes
// and leaves 2; SkipLine finds no line end, takes all 5 and returns false.
struct ScanCase {
  std::string bytes;
  std::uint64_t tokenLength; // at the start
  std::uint64_t afterBlanks; // bytes left after SkipBlanks
  std::uint64_t afterLine;   // bytes left after SkipLine from the start
  bool isLineEnded;          // SkipLine's result
  const char* why;
};

TEST(ByteCursor, ScansTokensBlanksAndLines) {
  const ScanCase cases[] = {
      {"facet", 0, 5, 0, false, "keyword ending the window is no token"},
      {"facet\r", 5, 6, 0, true, "the same keyword ended by CR"},
      {"a\r\nb", 1, 4, 1, true, "CR LF is one line end"},
      {"a\n\nb", 1, 4, 2, true, "LF LF: the second begins an empty line"},
      {"\t  x ", 0, 2, 0, false, "blanks are skipped up to the letter"},
      {"\r\n", 0, 2, 0, true, "CR LF is not blank"},
      {"ab\rc", 2, 4, 1, true, "CR alone ends a line"},
  };
  for (ScanCase const& row : cases) {
    ByteCursor cursor = Over(row.bytes);
    EXPECT_EQ(cursor.TokenLength(), row.tokenLength) << row.why;
    ByteCursor blanks = cursor;
    blanks.SkipBlanks();
    EXPECT_EQ(blanks.available, row.afterBlanks) << row.why;
    ByteCursor line = cursor;
    EXPECT_EQ(line.SkipLine(), row.isLineEnded) << row.why;
    EXPECT_EQ(line.available, row.afterLine) << row.why;
    // Running out of bytes without a line end is not an overrun.
    EXPECT_FALSE(line.IsEmpty()) << row.why;
  }
}

} // namespace
