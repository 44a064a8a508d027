// The near-name look-up behind "did you mean", and what the console says of option
// names and values it cannot take as written: refusals, warnings, outside text of any
// length and content.
#include "cli/near_name.h"
#include "cli/option_names.h"
#include "cli/option_problems.h"

#include <gtest/gtest.h>

#include <optional>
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

// The text of a problem with `value` for `option`; "fine" when there is none, and
// "warning: ..." for one that lets the run go on.
std::string Problem(const char* option, std::string_view value) {
  const std::optional<ValueProblem> problem = CheckOptionValue(*FindOption(option), value);
  if (!problem) return "fine";
  return (problem->refused ? "" : "warning: ") + problem->text;
}

TEST(OptionProblems, OutsideTextIsEscapedAndBounded) {
  const std::string huge(1 << 20, 'q');
  for (const std::string& text :
       {UnknownOptionReason("--" + huge), LooseArgumentWarning(huge),
        ValueForSwitchWarning("--invert", huge), Problem("--DITHER", huge),
        Problem("--WM-FONT-COLOR", huge), Problem("--WIDTH", huge), InProfile(huge, 7, "x")}) {
    EXPECT_LT(text.size(), 700u);
    EXPECT_NE(text.find("qqq..."), std::string::npos) << text.substr(0, 80);
  }
  EXPECT_EQ(LooseArgumentWarning(std::string("a\0b\x1b\xff", 5)),
            "argument \"a\\x00b\\x1B\\xFF\" is neither an option nor a value, ignored");
}

TEST(OptionProblems, UnknownNamesAndLettersAreNamedWithTheNearestOption) {
  EXPECT_EQ(UnknownOptionReason("--exsiting=keep"), "--exsiting=keep: unknown option; did you mean --existing?");
  EXPECT_EQ(UnknownOptionReason("-jpg-quality=5"), "-jpg-quality=5: unknown option; did you mean --jpg-quality?");
  EXPECT_EQ(UnknownOptionReason("--frobnicate"), "--frobnicate: unknown option");
  EXPECT_EQ(UnknownLetterReason("-qz", 'z'), "-qz: unknown option -z");
}

TEST(OptionProblems, KeywordsColoursAndTextsAreChecked) {
  const struct {
    const char* option;
    const char* value;
    const char* problem;
  } cases[] = {
      {"--DITHER", " bayer16 ", "fine"},
      {"--BMP-COMPRESSION", "zip", "fine"},  // a keyword of the shared list
      {"--WM-BACK-COLOR", "a0b1C2", "fine"},
      {"--WM-TEXT", "#FF0000", "fine"},
      {"--WM-TEXT", "-- DRAFT --", "fine"},
      {"--EXISTING", "kepp", "--existing=kepp: unknown value (ask, replace, keep, rename); did you mean keep?"},
      {"--EXR-COMPRESSION", "pixz",
       "--exr-compression=pixz: unknown value (none, zip, piz, pxr24, b44); did you mean piz?"},
      {"--DITHER", "bayer",
       "--dither=bayer: unknown value (fs, bayer4, bayer8, bayer16, cluster6, cluster8, cluster16)"},
      {"--WM-FONT-COLOR", "#ff0000",
       "--wm-font-color=#ff0000: not a colour of six hexadecimal digits (RRGGBB, such as FF8000); did you mean FF0000?"},
      {"--WM-FONT-COLOR", "red", "--wm-font-color=red: not a colour of six hexadecimal digits (RRGGBB, such as FF8000)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.option, c.value), c.problem) << c.value;
}

// A number must read whole. One beyond what a setting holds is refused where the run
// checks the setting, and otherwise brought within the setting's range with a warning,
// as is a number outside that range.
TEST(OptionProblems, NumbersAreReadWholeAndCheckedAgainstTheirRow) {
  const struct {
    const char* option;
    std::string value;
    std::string problem;
  } cases[] = {
      {"--JPG-QUALITY", " 85 ", "fine"},
      {"--WIDTH", "-5", "fine"},  // the run's check refuses it, with its error line
      {"--WIDTH", "$1F", "fine"},
      {"--HEIGHT", "%101", "fine"},
      {"--WIDTH", "50%", "fine"},  // percent, the unit of the width
      {"--JPG-QUALITY", "500", "fine"},  // checked by the run when the output is JPEG
      {"--GAMMA", "2.5", "fine"},
      {"--GAMMA", "-Infinity", "fine"},
      {"--THRESHOLD", "255", "fine"},
      {"--WM-TEXT-X-OFFSET", "-2147483648", "fine"},
      {"--JPG-QUALITY", "85.5", "--jpg-quality=85.5: not a whole number, such as --jpg-quality=95"},
      {"--JPG-QUALITY", "95%", "--jpg-quality=95%: not a whole number, such as --jpg-quality=95"},
      {"--THRESHOLD", "1e2", "--threshold=1e2: not a whole number, such as --threshold=64"},
      {"--JPG-QUALITY", "high", "--jpg-quality=high: not a number, such as --jpg-quality=95"},
      {"--JOBS", "", "--jobs=: not a number, such as --jobs=0"},
      {"--WIDTH", "50.5%", "--width=50.5%: not a whole number, such as --width=64"},
      {"--GAMMA", "1,5", "--gamma=1,5: not a number with a decimal point, such as --gamma=1; did you mean 1.5?"},
      {"--GAMMA", "fast", "--gamma=fast: not a number with a decimal point, such as --gamma=1"},
      {"--WIDTH", "99999999999",
       "--width=99999999999: outside -2147483648 to 2147483647, the numbers a setting holds"},
      {"--PNG-BPP", "-" + std::string(30, '9'),
       "--png-bpp=-" + std::string(30, '9') + ": outside -2147483648 to 2147483647, the numbers a setting holds"},
      {"--THRESHOLD", "300", "warning: --threshold=300: outside 0 to 255, 255 is used"},
      {"--ROTATION", "-90", "warning: --rotation=-90: outside 0 to 360, 270 is used"},
      {"--WM-IMAGE-ROTATION", "1000", "warning: --wm-image-rotation=1000: outside 0 to 360, 280 is used"},
      {"--WM-TEXT-X-OFFSET", "99999999999",
       "warning: --wm-text-x-offset=99999999999: outside -2147483648 to 2147483647, 2147483647 is used"},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.option, c.value), c.problem) << c.value;
  EXPECT_EQ(CheckOptionValue(*FindOption("--FR-SOLID-OPACITY"), "0")->used, 1);
}

}  // namespace
}  // namespace tolvane
