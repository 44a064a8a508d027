// The near-name look-up behind "did you mean", and warnings about outside text of any
// length and content.
#include "cli/near_name.h"
#include "cli/option_names.h"
#include "cli/option_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/setting_table.h"

namespace tolvane {
namespace {

TEST(NearestName, FindsSlipsOfTheKeyboardOnly) {
  const std::vector<std::string_view> names = {"JPG-QUALITY", "WEBP-QUALITY", "WIDTH", "I",
                                               "O",           "BAYER4",       "BAYER8",
                                               "OUTPUT",      "GREYSCALE"};
  struct Case {
    std::string typed;
    std::optional<size_t> expected;
  };
  const std::vector<Case> cases = {
      {"jpg-quality", 0},   // case does not matter
      {"jpg-qualty", 0},    // a letter missing
      {"jpg-qaulity", 0},   // two letters swapped
      {"wdith", 2},
      {"grayscale", 8},
      {"i", 3},
      {"x", std::nullopt},  // one letter must match exactly
      {"bayer", std::nullopt},  // as near to BAYER4 as to BAYER8
      {"out", 7},           // the one name it begins
      {"quality", std::nullopt},
      {"ou", 4},
      {"", std::nullopt},
      {std::string(100000, 'J'), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestName(c.typed, names), c.expected) << c.typed.substr(0, 20);
}

TEST(SuggestOption, ComparesNamesWithoutTheirDashesAndValues) {
  EXPECT_EQ(SuggestOption("--jpg-qualty"), "--jpg-quality");
  EXPECT_EQ(SuggestOption("-jpg-quality=5"), "--jpg-quality");
  EXPECT_EQ(SuggestOption("-i=a.ico"), "-i");
  EXPECT_EQ(SuggestOption("--verison"), "--version");
  EXPECT_EQ(SuggestOption("--"), "");
  EXPECT_EQ(SuggestOption("--frobnicate"), "");
}

TEST(OptionWarnings, OutsideTextIsEscapedAndBounded) {
  const std::string huge(1 << 20, 'q');
  for (const std::string& warning :
       {UnknownOptionWarning("--" + huge), LooseArgumentWarning(huge),
        ValueForSwitchWarning("--invert", huge),
        *OptionValueWarning(*FindOption("--DITHER"), huge),
        *OptionValueWarning(*FindOption("--WM-FONT-COLOR"), huge), InProfile(huge, 7, "x")}) {
    EXPECT_LT(warning.size(), 700u);
    EXPECT_NE(warning.find("qqq..."), std::string::npos) << warning.substr(0, 80);
  }
  EXPECT_EQ(LooseArgumentWarning(std::string("a\0b\x1b\xff", 5)),
            "argument \"a\\x00b\\x1B\\xFF\" is neither an option nor a value, ignored");
}

TEST(OptionWarnings, OnlyKeywordsAndColoursAreChecked) {
  EXPECT_FALSE(OptionValueWarning(*FindOption("--DITHER"), " bayer16 "));
  EXPECT_FALSE(OptionValueWarning(*FindOption("--BMP-COMPRESSION"), "zip"));  // shared list
  EXPECT_FALSE(OptionValueWarning(*FindOption("--WM-BACK-COLOR"), "a0b1C2"));
  EXPECT_FALSE(OptionValueWarning(*FindOption("--WM-TEXT"), "#FF0000"));
  EXPECT_FALSE(OptionValueWarning(*FindOption("--JPG-QUALITY"), "high"));
  EXPECT_EQ(OptionValueWarning(*FindOption("--EXR-COMPRESSION"), "pixz"),
            "unknown keyword \"pixz\" for --exr-compression, none is used; did you mean piz?");
}

}  // namespace
}  // namespace tolvane
