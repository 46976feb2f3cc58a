/*
 * Independent checks of small helpers: the default colour, number formatting, a bounded copy and
 * the recording of file problems. The tests share no state.
 */
#include <orvex/Color.h>
#include <orvex/EventManager.h>
#include <orvex/SafeString.h>
#include <orvex/StringUtil.h>

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, DefaultIsOpaqueBlack) {
  Orvex::Color color;
  EXPECT_EQ(color, Orvex::Color(0, 0, 0, 255));
  // Setting the three channels must leave alpha at 255.
  color.SetRGB(1, 2, 3);
  EXPECT_EQ(color, Orvex::Color(1, 2, 3, 255));
}

TEST(StringUtilTest, FormatsUnsignedLongs) {
  EXPECT_EQ(Orvex::StringUtil::FromUnsignedlong(0, "%lu").Str(), "0");
  // The largest 32-bit value, which unsigned long holds on every platform.
  EXPECT_EQ(Orvex::StringUtil::FromUnsignedlong(4294967295ul, "%lu").Str(), "4294967295");
}

TEST(SafeStringTest, CopiesOnlyWhatFits) {
  char source[4] = {1, 2, 3, 4};
  char target[4] = {9, 9, 9, 9};
  EXPECT_EQ(Orvex::SafeString::memcpy_sf(target, 4, source, 4), 0);
  EXPECT_EQ(target[3], 4);
  char small[2] = {9, 9};
  // Four bytes do not fit in two: the call must report an error and zero the target, not leave the
  // 9s or a partial copy.
  EXPECT_NE(Orvex::SafeString::memcpy_sf(small, 2, source, 4), 0);
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(small[1], 0);
}

TEST(EventManagerTest, RecordsReportedFileProblems) {
  Orvex::EventManager events;
  Orvex::Util::AddFileException(&events, Orvex::RolePart, Orvex::UTF16String(L"a.stl"),
                                "Part is empty.", Orvex::FileException::FileEmpty);
  // A null manager must be tolerated.
  Orvex::Util::AddFileException(nullptr, Orvex::RolePart, Orvex::UTF16String(L"a.stl"), "ignored",
                                Orvex::FileException::FileEmpty);
  ASSERT_EQ(events.Events().size(), 1u);
  EXPECT_EQ(events.Events()[0].message.Str(), "Part is empty.");
  EXPECT_EQ(events.Events()[0].code, Orvex::FileException::FileEmpty);
}

} // namespace
