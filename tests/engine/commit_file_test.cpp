#include "engine/commit_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_worker.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::IconOf;

class Outcomes : public RunObserver {
 public:
  void FileDone(const FileOutcome& done) override { list.push_back(done); }
  std::vector<FileOutcome> list;
};

testing::BitmapEntrySpec Sized(int side) {
  return {.width = side, .height = side, .bpp = 32, .pixel = [](int, int) {
            return testing::Rgba{200, 10, 10, 255};
          }};
}

// Renders and commits the first `converted` of `inputs` into `out` as png, in order, as
// one run that reads all of `inputs`.
std::vector<FileOutcome> Commit(const std::string& out, const std::vector<std::string>& inputs,
                                size_t converted) {
  Settings settings;
  ResetSettings(settings, true);
  const std::shared_ptr<const ConversionPlan> plan =
      PlanConversion(settings, {.outputFolder = out, .outputExtension = "png"}).plan;
  EXPECT_TRUE(plan);
  if (!plan) return {};
  ConversionRun run;
  ResetRunState(run, "/");
  std::vector<InputEntry> entries;
  for (const std::string& input : inputs) entries.push_back({input, ""});
  Outcomes outcomes;
  RunCommitter committer(run, *plan, entries, &outcomes);
  const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
  for (size_t i = 0; i < converted; ++i) {
    const int64_t before = committer.Converted();
    committer.CommitFile(render({.index = i, .entry = entries[i], .counters = run.counters,
                                 .convertedBefore = before}),
                         render);
  }
  return outcomes.list;
}

TEST(CommitFile, AnImageThatWouldReplaceAFileTheRunReadsLeavesTheFolderAsItWas) {
  testing::TempDir dir;
  const std::string out = dir / "out/";
  testing::WriteFile(dir / "in/tray.ico", IconOf({Sized(16), Sized(24), Sized(32)}));
  // Image 1 finds its name free, image 2 a file from before the run, and image 3 a file
  // the run reads: the file fails, image 1 is taken back and image 2 never replaces.
  testing::WriteFile(out + "tray[2].png", "from before the run");
  testing::WriteFile(out + "tray[3].png", "read by the run");
  const std::vector<FileOutcome> outcomes = Commit(out, {dir / "in/tray.ico", out + "tray[3].png"}, 1);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].converted);
  EXPECT_EQ(outcomes[0].reason, "its output " + out + "tray[3].png would replace a file this run reads");
  ASSERT_EQ(outcomes[0].outputs.size(), 3u);
  EXPECT_TRUE(outcomes[0].outputs[1].replacesFile);
  EXPECT_TRUE(outcomes[0].outputs[2].refused);
  EXPECT_EQ(testing::NamesIn(out), (std::vector<std::string>{"tray[2].png", "tray[3].png"}));
  EXPECT_EQ(testing::ReadFile(out + "tray[2].png"), "from before the run");
  EXPECT_EQ(testing::ReadFile(out + "tray[3].png"), "read by the run");
}

TEST(CommitFile, ANameThatLeadsToAnEarlierOutputOfTheRunTakesANumber) {
  testing::TempDir dir;
  const std::string out = dir / "out/";
  testing::WriteFile(dir / "in/a.ico", IconOf({Sized(16)}));
  testing::WriteFile(dir / "in/b.ico", IconOf({Sized(16)}));
  // b.png leads to a.png, which the run writes first.
  std::filesystem::create_directories(out);
  std::filesystem::create_symlink("a.png", out + "b.png");
  const std::vector<FileOutcome> outcomes = Commit(out, {dir / "in/a.ico", dir / "in/b.ico"}, 2);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_TRUE(outcomes[0].converted && outcomes[1].converted);
  ASSERT_EQ(outcomes[1].outputs.size(), 1u);
  EXPECT_EQ(outcomes[1].outputs[0].path, out + "b-2.png");
  EXPECT_EQ(outcomes[1].outputs[0].wanted, out + "b.png");
  EXPECT_EQ(testing::NamesIn(out), (std::vector<std::string>{"a.png", "b-2.png", "b.png"}));
  EXPECT_TRUE(std::filesystem::is_symlink(out + "b.png"));
}

}  // namespace
}  // namespace tolvane
