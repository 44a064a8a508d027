/*
 * Checks the progress text helpers against tables of cases: millisecond durations written as
 * hours, minutes and seconds, with a day count from 24 hours on, and text cut in its middle either
 * to a character count or to the longest form a width test accepts.
 */
#include "ui/progress_text.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Seconds are truncated, so 999 ms still reads 00:00:00, and from 86 400 000 ms a "d:" day count
// leads.
TEST(ProgressTextTest, FormatDuration) {
  const struct {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {999, "00:00:00"},
      {1000, "00:00:01"},
      {61'000, "00:01:01"},
      {3'599'999, "00:59:59"},
      {36'000'000, "10:00:00"},
      {86'399'000, "23:59:59"},
      {86'400'000, "1d:00:00:00"},
      {(25 * 3600 + 61) * 1000LL, "1d:01:01:01"},
      {(86400 + 2 * 3600 + 3 * 60 + 4) * 1000LL, "1d:02:03:04"},
      {400 * 86'400'000LL, "400d:00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

// The three dots count towards max and the rest is split evenly: 13 keeps five characters at each
// end, while 12 leaves nine, so each end keeps four.
TEST(ProgressTextTest, ShortenMiddleKeepsEqualEnds) {
  const struct {
    const char* text;
    int max;
    const char* shortened;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"/home/user/images/picture.ico", 13, "/home...e.ico"},
      {"/home/user/images/picture.ico", 12, "/hom....ico"},
      {"abcdef", 3, "..."},
      {"abcdef", 0, "..."},
      {"äöüßäöüß", 7, "äö...üß"},  // characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenMiddle(c.text, c.max), c.shortened) << c.text;
}

TEST(ProgressTextTest, ShortenMiddleToFitTakesTheLongestThatFits) {
  // One "width" unit per byte, wide letters W counting three.
  const auto widthAtMost = [](size_t limit) {
    return [limit](std::string_view text) {
      size_t width = 0;
      for (char c : text) width += c == 'W' ? 3 : 1;
      return width <= limit;
    };
  };
  EXPECT_EQ(ShortenMiddleToFit("short.ico", widthAtMost(9)), "short.ico");
  EXPECT_EQ(ShortenMiddleToFit("/home/user/images/picture.ico", widthAtMost(13)), "/home...e.ico");
  EXPECT_EQ(ShortenMiddleToFit("WWWWWWWWWW/aaaaaaaaaa", widthAtMost(15)), "WWW...aaa");
  EXPECT_EQ(ShortenMiddleToFit("abcdef", widthAtMost(1)), "...");
}

}  // namespace
}  // namespace tolvane
