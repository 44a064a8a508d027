// Console runs side by side, as xargs -P, make -j and GNU parallel start them: no
// lock keeps one from another, and runs writing into one folder lose nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_sandbox.h"
#include "support/icon_writer.h"
#include "support/read_back.h"
#include "support/temp_dir.h"

namespace tolvane::testing {
namespace {

using Lines = std::vector<std::string>;

constexpr int kRuns = 8;
constexpr int kIcons = 12;

// Icons in/i0.ico ... of a colour each, so that every output can be told by its pixels.
void WriteIcons(const ConsoleSandbox& sandbox) {
  for (int i = 0; i < kIcons; ++i) {
    const auto level = static_cast<uint8_t>(20 * i);
    sandbox.Write("in/i" + std::to_string(i) + ".ico",
                  IconOf({{.pixel = [level](int, int) { return Rgba{level, 100, 200, 255}; }}}));
  }
}

// The red level of the first pixel of each PNG file in `folder`, by name; -1 for a file
// that does not decode.
std::map<std::string, int> Decoded(const std::string& folder) {
  std::map<std::string, int> levels;
  for (const std::string& name : TreeOf(folder)) {
    const std::optional<Picture> picture = ReadBack(Reader::FreeImage, folder + name, "png");
    levels[name] = picture && !picture->pixels.empty() ? picture->pixels.front().red : -1;
  }
  return levels;
}

// Eight runs at once, run k converting icons k to k + 4 (so that each icon is converted
// by up to five runs) into one folder; each must convert all of its icons.
void RunEightAtOnce(const ConsoleSandbox& sandbox, const std::string& existing) {
  std::vector<int> pids;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<std::string> arguments = {"-q", "-o", "out", "-c", "png", "--jobs=2",
                                          "--existing=" + existing};
    for (int i = run; i < run + 5; ++i) arguments.push_back("in/i" + std::to_string(i % kIcons) + ".ico");
    pids.push_back(sandbox.Start(arguments));
  }
  for (const int pid : pids) {
    const RunOutcome outcome = sandbox.Finish(pid);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  }
}

// Under rename and keep no run replaces a file another run wrote: with rename every
// output of every run is there, whole, numbered where a name was taken; with keep each
// name is there once, whole, and the runs that found it taken say so.
TEST(ConsoleSideBySide, EightRunsIntoOneFolderLoseNothingUnderRenameOrKeep) {
  for (const std::string existing : {"rename", "keep"}) {
    SCOPED_TRACE(existing);
    ConsoleSandbox sandbox;
    WriteIcons(sandbox);
    std::filesystem::create_directories(sandbox / "out");
    RunEightAtOnce(sandbox, existing);

    const std::map<std::string, int> levels = Decoded(sandbox / "out/");
    // How many outputs each icon has: one per run that converted it under rename.
    std::map<int, int> perIcon;
    for (const auto& [name, level] : levels) {
      EXPECT_GE(level, 0) << name << " does not decode";
      ++perIcon[level];
    }
    for (int i = 0; i < kIcons; ++i) {
      const int runs = static_cast<int>(std::ranges::count_if(
          std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, [i](int run) { return (i - run + kIcons) % kIcons < 5; }));
      EXPECT_EQ(perIcon[20 * i], existing == "rename" ? runs : 1) << "icon " << i;
      // A name holds the icon it is named after.
      EXPECT_EQ(levels.at("i" + std::to_string(i) + ".png"), 20 * i);
    }
  }
}

// Under replace the last writer wins, with a whole file.
TEST(ConsoleSideBySide, EightRunsReplacingEachOtherLeaveWholeFiles) {
  ConsoleSandbox sandbox;
  WriteIcons(sandbox);
  std::filesystem::create_directories(sandbox / "out");
  RunEightAtOnce(sandbox, "replace");
  const std::map<std::string, int> levels = Decoded(sandbox / "out/");
  EXPECT_EQ(levels.size(), static_cast<size_t>(kIcons));
  for (int i = 0; i < kIcons; ++i) EXPECT_EQ(levels.at("i" + std::to_string(i) + ".png"), 20 * i);
}

// The way a shell user splits a batch: one run per icon, eight at a time.
TEST(ConsoleSideBySide, XargsWithEightRunsAtOnceConvertsEveryIcon) {
  ConsoleSandbox sandbox;
  WriteIcons(sandbox);
  std::filesystem::create_directories(sandbox / "out");
  sandbox.program = "/bin/sh";
  const RunOutcome outcome = sandbox.Run(
      {"-c", "cd in && ls *.ico | xargs -P8 -n1 \"$0\" -q -o ../out -c png -i", TOLVANE_BINARY});
  // xargs ends with 123 when any run did not end with 0.
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(Decoded(sandbox / "out/").size(), static_cast<size_t>(kIcons));
}

}  // namespace
}  // namespace tolvane::testing
