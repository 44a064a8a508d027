// A dry run against the real run over the same input list: the same outputs under the
// same names with the same marks, the same failures and counts, and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "support/recording_observer.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::IconOf;

using testing::RecordingObserver;

// What a file's outcome says of its outputs, as text that compares whole.
std::vector<std::string> Described(const std::vector<FileOutcome>& outcomes) {
  std::vector<std::string> lines;
  for (const FileOutcome& outcome : outcomes) {
    std::string line = outcome.inputPath + (outcome.converted ? " converted" : " failed: ") +
                       outcome.reason;
    for (const NamedOutput& output : outcome.outputs)
      line += " | " + std::to_string(output.imageNumber) + " " + output.path +
              (output.wanted.empty() ? "" : " wanted " + output.wanted) +
              (output.replacesFile ? " replaces" : "") + (output.refused ? " refused" : "");
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> TreeOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path().string().substr(folder.size()));
  std::ranges::sort(names);
  return names;
}

class DryRunTest : public ::testing::Test {
 protected:
  DryRunTest() {
    ResetSettings(settings_, true);
    ResetRunState(run_, "/");
  }

  // An icon of `sides` square images under in/; listed unless `listed` is false.
  void Icon(const std::string& name, std::vector<int> sides = {16}, bool listed = true) {
    std::vector<BitmapEntrySpec> images;
    for (int side : sides) images.push_back({.width = side, .height = side});
    testing::WriteFile(in_ + name, IconOf(images));
    if (listed) {
      EXPECT_TRUE(AddInputFile(run_, in_ + name));
    }
  }

  // Runs the input list into `folder`; the outcomes of its files.
  std::vector<FileOutcome> Run(const std::string& folder, std::string_view extension,
                               bool dryRun) {
    run_.plan = PlanConversion(settings_, {.outputFolder = folder,
                                           .outputExtension = std::string(extension),
                                           .dryRun = dryRun})
                    .plan;
    EXPECT_TRUE(run_.plan);
    RecordingObserver observer;
    StartRun(run_, &observer).join();
    EXPECT_EQ(ReadProgress(run_).doneCount,
              std::ranges::count(observer.outcomes, true, &FileOutcome::converted));
    return observer.outcomes;
  }

  // A dry run, then the real run: both must tell the same of every file, the dry run
  // must leave every file and the counters as they were, and the real run must write
  // what both named. Returns what the dry run told.
  std::vector<std::string> ExpectDryRunAgrees(const std::string& folder,
                                              std::string_view extension) {
    const std::vector<std::string> before = TreeOf(dir_.path());
    const NameCounters counters = run_.counters;
    const std::vector<FileOutcome> dry = Run(folder, extension, /*dryRun=*/true);
    EXPECT_EQ(TreeOf(dir_.path()), before);
    EXPECT_EQ(run_.counters, counters);
    const std::vector<FileOutcome> real = Run(folder, extension, /*dryRun=*/false);
    EXPECT_EQ(Described(dry), Described(real));
    for (const FileOutcome& outcome : real)
      for (const NamedOutput& output : outcome.outputs)
        if (outcome.converted) {
          EXPECT_TRUE(std::filesystem::exists(output.path)) << output.path;
        }
    return Described(dry);
  }

  testing::TempDir dir_;
  std::string in_ = dir_ / "in/";
  Settings settings_;
  ConversionRun run_;
};

// Converted in place, into the folder of the icons: a multi-image icon gets tagged names,
// two icons of one name from two folders collide, an output that would replace an icon
// of the run is refused, one that replaces a file not of the run is marked, and a file
// that is no icon fails.
TEST_F(DryRunTest, AgreesWithTheRealRunOnEveryNameMarkAndFailure) {
  settings_.filenameMask = "%filename[l]%.%ext%";
  settings_.keepSubfolders = 0;
  Icon("Big.ico", {16, 32});
  Icon("Tray.ico");
  Icon("sub/TRAY.ico");
  Icon("low.ico");
  Icon("old.ico", {16}, /*listed=*/false);  // replaced by the output of OLD.ico
  Icon("OLD.ico");
  testing::WriteFile(in_ + "broken.ico", "not an icon");
  ASSERT_TRUE(AddInputFile(run_, in_ + "broken.ico"));

  EXPECT_EQ(ExpectDryRunAgrees(in_, "ico"),
            (std::vector<std::string>{
                in_ + "Big.ico converted | 1 " + in_ + "big[1].ico | 2 " + in_ + "big[2].ico",
                in_ + "Tray.ico converted | 1 " + in_ + "tray.ico",
                in_ + "sub/TRAY.ico converted | 1 " + in_ + "tray-2.ico wanted " + in_ +
                    "tray.ico",
                in_ + "low.ico failed: its output " + in_ +
                    "low.ico would replace a file this run reads | 1 " + in_ + "low.ico refused",
                in_ + "OLD.ico converted | 1 " + in_ + "old.ico replaces",
                in_ + "broken.ico failed: not an icon file: its first bytes are not an icon "
                      "header"}));
}

TEST_F(DryRunTest, RendersWhereTheNamesNeedTheOutputSizeOrDepth) {
  settings_.filenameMask = "%filename%_%width%x%height%_%bpp%.%ext%";
  settings_.doImageResize = 1;
  settings_.imageWidth = settings_.imageHeight = 150;
  settings_.imageWidthUnit = settings_.imageHeightUnit = 1;  // percent
  Icon("a.ico", {16, 32});
  Icon("b.ico", {20});
  const std::string out = dir_ / "out/";
  std::filesystem::create_directories(out);
  EXPECT_EQ(ExpectDryRunAgrees(out, "png"),
            (std::vector<std::string>{in_ + "a.ico converted | 1 " + out + "a_24x24_32[1].png | 2 " +
                                          out + "a_48x48_32[2].png",
                                      in_ + "b.ico converted | 1 " + out + "b_30x30_32.png"}));
}

// A mask that makes subfolders and names without an extension: tags at the end of the
// name, folders made by the real run only, and a file whose name would lead the output
// out of its folder failed by both.
TEST_F(DryRunTest, MaskFoldersTagsAndNamesThatWouldLeaveAgreeToo) {
  settings_.filenameMask = "Sizes/%width%/%filename%";
  Icon("a.ico", {16, 32});
  Icon("...ico");
  const std::string out = dir_ / "out/";
  std::filesystem::create_directories(out);
  EXPECT_EQ(ExpectDryRunAgrees(out, "png"),
            (std::vector<std::string>{
                in_ + "a.ico converted | 1 " + out + "sizes/16/a[1] | 2 " + out + "sizes/32/a[2]",
                in_ + "...ico failed: its output name \"sizes/16/..\" would leave the output "
                      "folder"}));
  EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"sizes", "sizes/16", "sizes/16/a[1]", "sizes/32",
                                                   "sizes/32/a[2]"}));
}

}  // namespace
}  // namespace tolvane
