// The bash completion made by the build, run in bash with the bash-completion framework.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console_sandbox.h"
#include "settings/setting_table.h"
#include "support/temp_dir.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// When this file cannot be read, the first test is skipped.
constexpr char kFramework[] = "/usr/share/bash-completion/bash_completion";

struct CompletionCase {
  const char* line;      // what is typed, up to the cursor
  const char* expected;  // the offers, each followed by "|"
};

// Completes every line in one bash, in `folder`; one line of offers per case.
std::vector<std::string> Complete(const std::string& folder, const std::vector<CompletionCase>& cases) {
  // compopt is stubbed to do nothing, and the shell changes into `folder` so paths complete
  // relative to it. offer splits the line into COMP_WORDS and adds an empty word when the line
  // ends in a blank, so a new word is completed. It calls _tolvane with the current and previous
  // word and prints the sorted offers joined by "|". With no offers, printf still runs its format
  // once and prints a lone "|".
  std::string script = "source " + std::string(kFramework) + "\nsource " + TOLVANE_COMPLETION + "\n" +
                       "compopt() { :; }\ncd '" + folder + "'\n" +
                       "offer() {\n"
                       "  COMP_LINE=$1; COMP_POINT=${#COMP_LINE}\n"
                       "  read -ra COMP_WORDS <<< \"$COMP_LINE\"\n"
                       "  [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                       "  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); COMPREPLY=()\n"
                       "  _tolvane tolvane \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "  printf '%s\\n' \"$(printf '%s|' $(printf '%s\\n' \"${COMPREPLY[@]}\" | sort))\"\n"
                       "}\n";
  // Each line is wrapped in single quotes, so a case line must not contain one.
  for (const CompletionCase& c : cases) script += "offer '" + std::string(c.line) + "'\n";
  // `folder` ends in "/", so the script lands in its parent (dir/complete.sh), out of the listed
  // folder.
  testing::WriteFile(folder + "../complete.sh", script);
  std::vector<std::string> offers;
  // Errors are merged into the output, so a failing bash shows up as extra lines. When popen
  // fails, no offers come back.
  if (FILE* bash = popen(("bash --norc --noprofile '" + folder + "../complete.sh' 2>&1").c_str(), "r")) {
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, bash)) {
      std::string line = buffer;
      if (!line.empty() && line.back() == '\n') line.pop_back();
      offers.push_back(line);
    }
    pclose(bash);
  }
  return offers;
}

TEST(BashCompletionTest, CompletesNamesKeywordsAndPaths) {
  if (testing::ReadFile(kFramework).empty()) GTEST_SKIP() << "bash-completion is not installed";
  testing::TempDir dir;
  // The mixed kinds and cases decide which names each option offers: web.ini only for --profile,
  // no plain files for -o, and the nested inner.ico never at the top level.
  testing::WriteFile(dir / "work/app.ico", "");
  testing::WriteFile(dir / "work/web.ini", "");
  testing::WriteFile(dir / "work/App.DLL", "");
  testing::WriteFile(dir / "work/busy.ani", "");
  testing::WriteFile(dir / "work/list.txt", "");
  testing::WriteFile(dir / "work/icons/inner.ico", "");

  const std::vector<CompletionCase> cases = {
      {"tolvane --jpg-s", "--jpg-save-as=|"},
      {"tolvane --resize-algorithm=bi", "bicubic|bilinear|"},
      {"tolvane --RESIZE-ALGORITHM=BI", "bicubic|bilinear|"},
      {"tolvane --wm-text-position=bottom", "bottomcenter|bottomleft|bottomright|"},
      {"tolvane -c pn", "png|"},
      {"tolvane --conversion=ti", "tiff|"},
      {"tolvane -o ", "icons|"},
      // Inputs are the files of the kinds read, list files and folders.
      {"tolvane -i ", "App.DLL|app.ico|busy.ani|icons|list.txt|"},
      {"tolvane -q ", "App.DLL|app.ico|busy.ani|icons|list.txt|"},
      {"tolvane --profile=w", "web.ini|"},
      {"tolvane --width=", "|"},
      {"tolvane --png-i", "--png-interlaced|"},
      {"tolvane -q", "-q|"},
  };
  const std::vector<std::string> offers = Complete(dir / "work/", cases);
  // A count mismatch means the script went wrong somewhere, and the first line of output usually
  // names the error.
  ASSERT_EQ(offers.size(), cases.size()) << (offers.empty() ? "" : offers.front());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(offers[i], cases[i].expected) << cases[i].line;
}

TEST(BashCompletionTest, OffersEverySettingOption) {
  const std::string completion = testing::ReadFile(TOLVANE_COMPLETION);
  ASSERT_FALSE(completion.empty());
  for (const SettingDef& def : SettingTable()) {
    // Settings without a console option are not expected in the completion.
    if (def.option.empty()) continue;
    // For an option Name that takes a value, the text searched is " name="; for a flag it is "
    // name".
    const std::string offered = " " + AsciiLower(def.option) + (def.form == OptionForm::Flag ? "" : "=");
    // at is 0 when the form followed by a blank occurs. Otherwise it is the position of the form
    // followed by a quote, or npos when neither occurs.
    const size_t at = completion.find(offered + " ") != std::string::npos ? 0 : completion.find(offered + "'");
    EXPECT_NE(at, std::string::npos) << offered;
  }
}

}  // namespace
}  // namespace tolvane
