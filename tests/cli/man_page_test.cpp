// The manual page and the user manual made by the build against what the built program
// says and knows.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "console_sandbox.h"
#include "settings/setting_table.h"
#include "support/temp_dir.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

using testing::ConsoleSandbox;

// The names of the option lines of --help ("  -i FILE, --input=FILE   text"), read only
// from the part before the description.
std::set<std::string> HelpOptionNames() {
  ConsoleSandbox sandbox;
  const testing::RunOutcome help = sandbox.Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  std::set<std::string> names;
  const std::regex name(R"((?:^|[ ,])(--(?:[A-Za-z][A-Za-z0-9-]*)?|-[A-Za-z0-9?]))");
  for (const std::string& line : help.lines) {
    if (!line.starts_with("  -")) continue;
    const std::string synopsis = line.substr(0, line.find("  ", 2));
    for (std::sregex_iterator match(synopsis.begin(), synopsis.end(), name), end; match != end; ++match)
      names.insert((*match)[1]);
  }
  return names;
}

// The option names that head the entries of the page (the bold words of the line after
// each ".TP").
std::set<std::string> ManPageOptionNames(const std::string& page) {
  std::set<std::string> names;
  std::istringstream lines(page);
  const std::regex bold(R"(\\fB(\\-(?:\\-|[^\\])*)\\fR)");
  bool entry = false;
  for (std::string line; std::getline(lines, line);) {
    if (entry)
      for (std::sregex_iterator match(line.begin(), line.end(), bold), end; match != end; ++match)
        names.insert(std::regex_replace((*match)[1].str(), std::regex(R"(\\-)"), "-"));
    entry = line == ".TP";
  }
  return names;
}

// The option names of the user manual's option tables: the code words of the first
// cell of each row with an "option-" id.
std::set<std::string> ManualOptionNames(const std::string& manual) {
  std::set<std::string> names;
  const std::regex row(R"(<tr id="option-[^"]*"><td>(.*?)</td>)");
  const std::regex code(R"(<code>(-[^<= ]+))");
  for (std::sregex_iterator match(manual.begin(), manual.end(), row), end; match != end; ++match) {
    const std::string cell = (*match)[1];
    for (std::sregex_iterator name(cell.begin(), cell.end(), code); name != end; ++name)
      names.insert((*name)[1]);
  }
  return names;
}

// Every option of --help and of the option table is listed, and nothing else but the
// window's one-shot commands.
void ExpectEveryOption(const std::set<std::string>& listed, const std::string& where) {
  const std::set<std::string> helpNames = HelpOptionNames();
  ASSERT_GT(helpNames.size(), 10u);
  for (const std::string& name : helpNames)
    EXPECT_TRUE(listed.contains(name)) << name << " is missing from " << where;

  std::set<std::string> known = helpNames;
  for (const SettingDef& def : SettingTable()) {
    if (def.option.empty()) continue;
    const std::string name = AsciiLower(def.option);
    EXPECT_TRUE(listed.contains(name)) << name << " is missing from " << where;
    known.insert(name);
  }
  known.insert({"-t", "-u"});  // the window's one-shot commands
  for (const std::string& name : listed)
    EXPECT_TRUE(known.contains(name)) << name << " in " << where << " is unknown";
}

TEST(ManPageTest, ListsEveryOptionOfHelpAndOfTheOptionTable) {
  const std::string page = testing::ReadFile(TOLVANE_MAN_PAGE);
  ASSERT_FALSE(page.empty());
  ExpectEveryOption(ManPageOptionNames(page), "the manual page");
}

TEST(ManPageTest, TheUserManualListsEveryOptionWithItsKeywordsToo) {
  const std::string manual = testing::ReadFile(TOLVANE_MANUAL);
  ASSERT_FALSE(manual.empty());
  ExpectEveryOption(ManualOptionNames(manual), "the user manual");
  for (const char* text : {
           "<tr id=\"option-resize-algorithm\"><td><code>--resize-algorithm=WORD</code></td>",
           "WORD is one of: <code>box</code>, <code>bilinear</code>, <code>bspline</code>, "
           "<code>bicubic</code>, <code>catmullrom</code>, <code>lanczos</code></td><td>bicubic</td>",
           "counter-clockwise for positive angles",
       })
    EXPECT_NE(manual.find(text), std::string::npos) << text;
  EXPECT_EQ(manual.find("@OPTIONS@"), std::string::npos);
}

TEST(ManPageTest, TellsValuesAndDefaultsFromTheTable) {
  const std::string page = testing::ReadFile(TOLVANE_MAN_PAGE);
  for (const char* text : {
           // a keyword option with its list and default
           "\\fB\\-\\-resize\\-algorithm\\fR=\\fIWORD\\fR\n",
           "\\fIWORD\\fR is one of: box, bilinear, bspline, bicubic, catmullrom, lanczos.\nDefault: bicubic.\n",
           // the output formats and a depth option from the catalogue
           "\\fISTR\\fR is one of: bmp, dds, exr,",
           "otherwise one of 1, 4, 8, 24, 32, 48.\nDefault: 0.\n",
           // a step that the option turns on is off without it
           "\\fB\\-\\-dither\\fR=\\fIWORD\\fR\n",
           // the console's own default differs from the window's
           "\\fB\\-\\-keep\\-aspect\\-ratio\\fR\nKeep the proportions of each image when resizing.\nDefault: off.\n",
       })
    EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_EQ(page.find('@'), std::string::npos) << "a field of the frame was not filled";
}

}  // namespace
}  // namespace tolvane
