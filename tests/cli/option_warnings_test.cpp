// The near-name look-up behind "did you mean", and warnings about outside text of any
// length and content.
#include "cli/near_name.h"
#include "cli/option_names.h"
#include "cli/option_warnings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/setting_table.h"

namespace tolvane {
namespace {

// NearestName returns the index of the one name in `names` that the typed text is near, or nothing
// when no name is near or two names are equally near ("bayer" is one edit from both BAYER4 and
// BAYER8). The empty text and a 100000-letter run of J both return nothing.
TEST(NearestName, FindsSlipsOfTheKeyboardOnly) {
  const std::vector<std::string_view> names = {"JPG-QUALITY", "WEBP-QUALITY", "WIDTH", "I",
                                               "O",           "BAYER4",       "BAYER8",
                                               "OUTPUT",      "GREYSCALE"};
  // `expected` holds an index into `names`, or nullopt when no suggestion may be made.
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
  // Only the first 20 letters are printed on failure, so the 100000-letter case cannot flood the
  // test log.
  for (const Case& c : cases)
    EXPECT_EQ(NearestName(c.typed, names), c.expected) << c.typed.substr(0, 20);
}

// The leading dashes and anything from '=' on are dropped before the look-up. The suggestion keeps
// the dash form of the option it names, not the typed one: "-jpg-quality=5" gives "--jpg-quality",
// while "-i=a.ico" gives "-i". An empty string means there is no suggestion, as for a bare "--".
TEST(SuggestOption, ComparesNamesWithoutTheirDashesAndValues) {
  EXPECT_EQ(SuggestOption("--jpg-qualty"), "--jpg-quality");
  EXPECT_EQ(SuggestOption("-jpg-quality=5"), "--jpg-quality");
  EXPECT_EQ(SuggestOption("-i=a.ico"), "-i");
  EXPECT_EQ(SuggestOption("--verison"), "--version");
  EXPECT_EQ(SuggestOption("--"), "");
  EXPECT_EQ(SuggestOption("--frobnicate"), "");
}

// A megabyte of 'q' goes into each kind of warning, including the value warnings for a keyword
// option and a colour option. These must warn, so their optional results are dereferenced. Each
// warning stays under 700 bytes and shows the start of the text followed by "...".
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
  // The explicit length of 5 keeps the NUL inside the string. NUL, ESC and 0xFF each come out as
  // \x and two upper-case hex digits, and the printable letters stay as they are.
  EXPECT_EQ(LooseArgumentWarning(std::string("a\0b\x1b\xff", 5)),
            "argument \"a\\x00b\\x1B\\xFF\" is neither an option nor a value, ignored");
}

// No warning is given for a keyword with surrounding spaces, for six hex digits in mixed case, or
// for a text option whose value looks like a colour. An unknown keyword is reported as "none is
// used", followed by the nearest keyword.
TEST(OptionWarnings, KeywordsColoursAndNumbersAreChecked) {
  EXPECT_FALSE(OptionValueWarning(*FindOption("--DITHER"), " bayer16 "));
  EXPECT_FALSE(OptionValueWarning(*FindOption("--BMP-COMPRESSION"), "zip"));  // shared list
  EXPECT_FALSE(OptionValueWarning(*FindOption("--WM-BACK-COLOR"), "a0b1C2"));
  EXPECT_FALSE(OptionValueWarning(*FindOption("--WM-TEXT"), "#FF0000"));
  EXPECT_EQ(OptionValueWarning(*FindOption("--EXR-COMPRESSION"), "pixz"),
            "unknown keyword \"pixz\" for --exr-compression, none is used; did you mean piz?");
}

// Each warning names the value that is actually used: the digits before the first other character
// ("85.5" gives 85, "1e2" gives 1), or 0 when there are none. Width keeps its percent unit. For a
// decimal option, "1,5" is read up to the comma as 1.00, and 1.5 is offered.
TEST(OptionWarnings, NumbersThatAreNotReadWholeSayWhatIsUsed) {
  struct Case {
    const char* option;
    const char* value;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {"--JPG-QUALITY", " 85 ", std::nullopt},
      {"--WIDTH", "-5", std::nullopt},
      {"--WIDTH", "$1F", std::nullopt},
      {"--HEIGHT", "%101", std::nullopt},
      {"--WIDTH", "50%", std::nullopt},  // percent, the unit of the width
      {"--GAMMA", "2.5", std::nullopt},
      {"--GAMMA", "-Infinity", std::nullopt},
      {"--JPG-QUALITY", "85.5", "\"85.5\" for --jpg-quality is not a whole number, 85 is used"},
      {"--JPG-QUALITY", "95%", "\"95%\" for --jpg-quality is not a whole number, 95 is used"},
      {"--THRESHOLD", "1e2", "\"1e2\" for --threshold is not a whole number, 1 is used"},
      {"--JPG-QUALITY", "high", "\"high\" for --jpg-quality is not a number, 0 is used"},
      {"--JOBS", "", "\"\" for --jobs is not a number, 0 is used"},
      {"--WIDTH", "50.5%", "\"50.5%\" for --width is not a whole number, 50% is used"},
      {"--GAMMA", "1,5",
       "\"1,5\" for --gamma is not a number with a decimal point, 1.00 is used; did you mean 1.5?"},
      {"--GAMMA", "fast", "\"fast\" for --gamma is not a number with a decimal point, 0.00 is used"},
  };
  // Comparing whole optionals means the nullopt cases fail if any warning appears at all.
  for (const Case& c : cases)
    EXPECT_EQ(OptionValueWarning(*FindOption(c.option), c.value), c.warning) << c.value;
}

}  // namespace
}  // namespace tolvane
