/*
 * Runs ConfigValue, which finds a key's value inside a bracketed section of theme.cfg text,
 * through a table of cases, each labelled with the rule it checks and printed with any failure.
 * The rules shown include names matched in any case, lines that count only when ended by CR LF, a
 * section ending at any [, and spaces then tabs trimmed around the value.
 */
#include "ui/theme_config.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

struct ConfigCase {
  const char* label;
  std::string_view text;
  std::string_view section;
  std::string_view key;
  std::string_view expected;
};

// An empty expected value stands both for no match and for an empty value; for key New, Newer=1
// answers 1 because a key matches the start of a line.
const ConfigCase kCases[] = {
    {"section and key in any case", "[Theme]\r\nName=Hand drawn\r\n", "theme", "name", "Hand drawn"},
    {"upper-case file", "[ICONS]\r\nNEW=new\r\n", "Icons", "New", "new"},
    {"later key of the section", "[Icons]\r\nAdd=add\r\nNew=new\r\n", "Icons", "New", "new"},
    {"missing section", "[Theme]\r\nName=x\r\n", "Icons", "Name", ""},
    {"key only in another section", "[Theme]\r\nName=x\r\n[Icons]\r\nNew=n\r\n", "Icons", "Name", ""},
    {"key only before the section", "\r\nNew=x\r\n[Icons]\r\nAdd=a\r\n", "Icons", "New", ""},
    {"section ends at any [", "[Icons]\r\nAdd=a[1]\r\nNew=n\r\n", "Icons", "New", ""},
    {"last line without CR LF", "[Theme]\r\nName=Hand drawn", "Theme", "Name", ""},
    {"LF alone does not end a line", "[Icons]\nNew=x\n", "Icons", "New", ""},
    {"key matches a line's start", "[Icons]\r\nNewer=1\r\nNew=2\r\n", "Icons", "New", "1"},
    {"text up to a second =", "[Icons]\r\nNew=a=b\r\n", "Icons", "New", "a"},
    {"line without =", "[Icons]\r\nNew\r\n", "Icons", "New", ""},
    {"empty value", "[Icons]\r\nNew=\r\n", "Icons", "New", ""},
    {"blanks around key and value", "[Icons]\r\nNew =  new icon \r\n", "Icons", "New", "new icon"},
    {"spaces go before tabs", "[Icons]\r\nNew= \tnew\t \r\n", "Icons", "New", "new"},
    {"a space inside tabs stays", "[Icons]\r\nNew=\t new\r\n", "Icons", "New", " new"},
    {"empty text", "", "Theme", "Name", ""},
};

TEST(ConfigValueTest, FollowsTheThemeConfigRules) {
  for (const ConfigCase& c : kCases)
    EXPECT_EQ(ConfigValue(c.text, c.section, c.key), c.expected) << c.label;
}

}  // namespace
}  // namespace tolvane
