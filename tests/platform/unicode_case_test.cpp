/*
 * Tests UnicodeUpper, UnicodeLower and UnicodeTitle against rows of text with their expected
 * results. Valid UTF-8 maps letters beyond ASCII, and title case capitalises only the first letter
 * and lowers the rest. Text that is not UTF-8 keeps every byte and maps only ASCII letters.
 */
#include "platform/unicode_case.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

using namespace std::string_literals;

struct CaseRow {
  std::string text;
  std::string upper;
  std::string lower;
  std::string title;
};

TEST(UnicodeCaseTest, MapsLettersBeyondAscii) {
  // "MyTray" titles as "Mytray", since the rest is lowered. "straße" grows to "STRASSE" in upper
  // case but keeps ß in lower and title case. Digits and "_" pass through unchanged.
  const CaseRow rows[] = {
      {"", "", "", ""},
      {"MyTray", "MYTRAY", "mytray", "Mytray"},
      {"écran", "ÉCRAN", "écran", "Écran"},
      {"ÉMILE zola", "ÉMILE ZOLA", "émile zola", "Émile zola"},
      {"straße", "STRASSE", "straße", "Straße"},
      {"Ωμέγα_42", "ΩΜΈΓΑ_42", "ωμέγα_42", "Ωμέγα_42"},
  };
  for (const CaseRow& row : rows) {
    // Each failure names the row's text.
    SCOPED_TRACE(row.text);
    EXPECT_EQ(UnicodeUpper(row.text), row.upper);
    EXPECT_EQ(UnicodeLower(row.text), row.lower);
    EXPECT_EQ(UnicodeTitle(row.text), row.title);
  }
}

// Bytes that are not UTF-8 (a Latin-1 "é", a stray continuation byte, a NUL) keep
// every byte and map only ASCII letters.
TEST(UnicodeCaseTest, InvalidUtf8FallsBackToAsciiMapping) {
  // Neither the stray byte in "a\x80Bc" nor the NUL in "ab\0Cd" starts a new word when titling.
  // The ""s literals keep the NUL and the bytes after it in the strings.
  const CaseRow rows[] = {
      {"\xE9"
       "cran",
       "\xE9"
       "CRAN",
       "\xE9"
       "cran",
       "\xE9"
       "cran"},
      {"a\x80"
       "Bc",
       "A\x80"
       "BC",
       "a\x80"
       "bc",
       "A\x80"
       "bc"},
      {"ab\0Cd"s, "AB\0CD"s, "ab\0cd"s, "Ab\0cd"s},
  };
  for (const CaseRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(UnicodeUpper(row.text), row.upper);
    EXPECT_EQ(UnicodeLower(row.text), row.lower);
    EXPECT_EQ(UnicodeTitle(row.text), row.title);
  }
}

}  // namespace
}  // namespace tolvane
