/*
 * Checks LanguageTable after LoadBuiltinTexts. The tests cover the group and entry counts, that a
 * second load gives the same table, lookups in every group whatever the case of group and key, and
 * the kMissingText marker for each kind of miss, including a table never loaded. The last test
 * checks FillPlaceholders substituting up to four arguments.
 */
#include "text/language_table.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

class LanguageTableTest : public ::testing::Test {
 protected:
  // Loading in the constructor gives each test a freshly built table holding the built-in texts.
  LanguageTableTest() { table.LoadBuiltinTexts(); }
  LanguageTable table;
};

TEST_F(LanguageTableTest, HoldsNineGroupsOfTheirEntriesAndRebuildsTheSame) {
  EXPECT_EQ(table.GroupCount(), 9u);
  EXPECT_EQ(table.EntryCount(), 385u);

  EXPECT_EQ(table.LookupText("Msg", "Error"), "Error");
  // A second load must rebuild rather than append, so both counts stay at 9 groups and 385
  // entries.
  table.LoadBuiltinTexts();
  EXPECT_EQ(table.GroupCount(), 9u);
  EXPECT_EQ(table.EntryCount(), 385u);
  EXPECT_EQ(table.LookupText("Msg", "Error"), "Error");
}

struct TextCase {
  const char* group;
  const char* key;
  const char* text;
};

TEST_F(LanguageTableTest, FindsTextsOfEveryGroup) {
  const TextCase cases[] = {
      {"Menu", "Select Input Files", "Add Input Files..."},
      {"Menu", "Visit Homepage", "Visit the Program's Homepage"},
      {"General", "Preparing", "Preparing..."},
      {"Msg", "Invalid output folder",
       "The following output folder is invalid or doesn't exist:\r\n%s1%\r\n\r\n"
       "Please, correct the output path and try again!"},
      {"Msg", "Progress", "(%s1%/%s2%)"},
      {"Dialog", "Import Input Files", "Import Input Files From A List"},
      {"Preferences", "Adaptive Logarithmic", "Adaptive Logarithmic"},
      {"Preferences", "Top", "Top:"},
      {"Preferences", "Top Color", "Top Color:"},
      {"Preferences", "Top-Left", "Top-Left"},
      {"Preferences", "Catmullrom", "Catmull-Rom Spline"},
      {"Preferences", "Clean Recent Files", "Clean Recent Files List on Exit"},
      {"About", "Website", "Web:"},
      {"Custom-Converter", "From", "From:"},
      {"Uninstall", "Uninstall Text", "Full Uninstall - Visit Uninstall Center"},
  };
  // The streamed group and key name the failing case in the test output.
  for (const TextCase& c : cases)
    EXPECT_EQ(table.LookupText(c.group, c.key), c.text) << c.group << " / " << c.key;
}

TEST_F(LanguageTableTest, IgnoresCaseOfGroupAndKey) {
  EXPECT_EQ(table.LookupText("msg", "warning"), "Warning");
  EXPECT_EQ(table.LookupText("CUSTOM-converter", "sEARCH"), "Search");
}

TEST_F(LanguageTableTest, ReturnsTheMarkerForEveryMiss) {
  // Each miss lands in a different place: an absent group, an empty name, a key sorting between or
  // after a group's keys, and a key past the group's end next to a following group that has it.
  const TextCase misses[] = {
      {"Toolbar", "File", "no such group"},
      {"", "File", "empty group name"},
      {"Msg", "Warnings", "key the group lacks"},
      {"General", "Preferences", "key sorting between two present keys"},
      {"Msg", "Zoom", "no key of the group begins with Z"},
      {"Menu", "", "empty key"},
      // "TITLE" sorts after the last key of Dialog; the scan must not run on into
      // the following Preferences group, which holds "Title".
      {"Dialog", "Title", "key beyond the end of its group"},
  };
  for (const TextCase& c : misses)
    EXPECT_EQ(table.LookupText(c.group, c.key), kMissingText) << c.text;

  // A default-constructed table that was never loaded answers every lookup with the marker.
  LanguageTable empty;
  EXPECT_EQ(empty.LookupText("Msg", "Error"), kMissingText) << "table not built";
}

TEST_F(LanguageTableTest, InterleavedGroupsEachGiveTheirOwnText) {
  // Lookups hop between groups and repeat keys such as Help, Title and Save As across groups. A
  // result carried over from the previous lookup, or found in the wrong group, would show up as a
  // wrong text.
  const TextCase sequence[] = {
      {"Menu", "Help", "Help"},
      {"Dialog", "Help", "Help"},
      {"Menu", "Convert", "Convert"},
      {"About", "Title", "About..."},
      {"Uninstall", "Title", "Uninstall"},
      {"Nowhere", "Title", "%NO_STRING_ERROR%"},
      {"Uninstall", "Title", "Uninstall"},
      {"Preferences", "Title", "Preferences..."},
      {"Custom-Converter", "Title", "Find a File Converter"},
      {"Preferences", "Save As", "Save As:"},
      {"Menu", "Save As", "Save As..."},
  };
  for (const TextCase& c : sequence)
    EXPECT_EQ(table.LookupText(c.group, c.key), c.text) << c.group << " / " << c.key;
}

// Per the test name, these keys occur more than once in Preferences; a lookup must still give a
// text. "Middle Frame" also shows that a text need not equal its key.
TEST_F(LanguageTableTest, DuplicatedKeyGivesItsText) {
  EXPECT_EQ(table.LookupText("Preferences", "Medium"), "Medium");
  EXPECT_EQ(table.LookupText("Preferences", "Low"), "Low");
  EXPECT_EQ(table.LookupText("Preferences", "Middle Frame"), "Middle");
}

TEST(FillPlaceholders, ReplacesEachPlaceholderInTurn) {
  struct Case {
    const char* text;
    const char* a1;
    const char* a2;
    const char* a3;
    const char* a4;
    const char* expected;
  };
  // Placeholders match without regard to case (%S1%), and an empty argument leaves its placeholder
  // as it is. Replacement runs %s1% to %s4% in turn. For "(%s1%)" with "a%s2%b" and "c", the first
  // pass gives "(a%s2%b)" and the second gives "(acb)". For "%s2%" with "c" and "%s1%", the
  // inserted "%s1%" stays because its pass is already over.
  const Case cases[] = {
      {"Files converted: %s1% of %s2%", "3", "10", "", "", "Files converted: 3 of 10"},
      {"Import complete, new files added: %s1%", "", "", "", "",
       "Import complete, new files added: %s1%"},
      {"%S1% and %s1%", "x", "", "", "", "x and x"},
      {"%s4%%s3%%s2%%s1%", "1", "2", "3", "4", "4321"},
      {"(%s1%)", "a%s2%b", "c", "", "", "(acb)"},
      {"%s2%", "c", "%s1%", "", "", "%s1%"},
      {"", "x", "y", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FillPlaceholders(c.text, c.a1, c.a2, c.a3, c.a4), c.expected) << c.text;
}

}  // namespace
}  // namespace tolvane
