#include "engine/run/commit_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/run/conversion_worker.h"
#include "engine/run/output_naming.h"
#include "support/recording_observer.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::IconOf;

testing::BitmapEntrySpec Sized(int side) {
  return {.width = side, .height = side, .bpp = 32, .pixel = [](int, int) {
            return testing::Rgba{200, 10, 10, 255};
          }};
}

// What a test run asks for besides its inputs.
struct RunRequest {
  std::string extension = "png";
  std::optional<ExistingFiles> existingFiles{};
};

// Renders and commits the first `converted` of `entries` into `out`, in order, as one
// run that reads all of them.
std::vector<FileOutcome> Commit(const std::string& out, const std::vector<InputEntry>& entries,
                                size_t converted, const RunRequest& request = {}) {
  Settings settings;
  ResetSettings(settings, true);
  const std::shared_ptr<const ConversionPlan> plan =
      PlanConversion(settings, {.outputFolder = out,
                                .outputExtension = request.extension,
                                .existingFiles = request.existingFiles})
          .plan;
  EXPECT_TRUE(plan);
  if (!plan) return {};
  ConversionRun run;
  ResetRunState(run, "/");
  testing::RecordingObserver outcomes;
  RunCommitter committer(run, *plan, entries, &outcomes);
  const auto render = [&](const RenderJob& job) { return RenderFile(*plan, job); };
  for (size_t i = 0; i < converted; ++i) {
    const int64_t before = committer.Converted();
    committer.CommitFile(render({.index = i, .entry = entries[i], .counters = run.counters,
                                 .convertedBefore = before, .outputFolder = committer.Folder()}),
                         render);
  }
  return outcomes.outcomes;
}

std::vector<FileOutcome> Commit(const std::string& out, const std::vector<std::string>& inputs,
                                size_t converted, const RunRequest& request = {}) {
  std::vector<InputEntry> entries;
  for (const std::string& input : inputs) entries.push_back({input, ""});
  return Commit(out, entries, converted, request);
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

// Subfolders of the output folder that are links out of it, whether from before the
// run or put in place of a folder while it goes, fail their files and get nothing.
TEST(CommitFile, ASubfolderThatLeadsOutOfTheOutputFolderGetsNothing) {
  testing::TempDir dir;
  const std::string out = dir / "out/";
  testing::WriteFile(dir / "in/sub/b.ico", IconOf({Sized(16)}));
  testing::WriteFile(dir / "in/swapped/c.ico", IconOf({Sized(16)}));
  std::filesystem::create_directories(dir / "outside");
  std::filesystem::create_directories(out);
  std::filesystem::create_directory_symlink(dir / "outside", out + "sub");
  // The render makes out/swapped/ for c's image; before the committer names it, the
  // folder is moved away and a link to the outside put in its place.
  SetCommitHookForTesting([&](const std::string& path) {
    if (path != out + "swapped/c.png") return;
    std::filesystem::rename(out + "swapped", dir / "moved");
    std::filesystem::create_directory_symlink(dir / "outside", out + "swapped");
  });
  const std::vector<FileOutcome> outcomes =
      Commit(out, {{dir / "in/sub/b.ico", "sub/"}, {dir / "in/swapped/c.ico", "swapped/"}}, 2);
  SetCommitHookForTesting({});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].reason, "the folder " + out + "sub/ is a link that leads out of the output folder");
  EXPECT_EQ(outcomes[1].reason, "the folder " + out + "swapped/ is a link that leads out of the output folder");
  EXPECT_TRUE(testing::NamesIn(dir / "outside/").empty());
  EXPECT_TRUE(testing::NamesIn(dir / "moved/").empty());
}

// An input replaced by another file (a new inode under its name) while an in-place run
// goes on is still an input: its output fails rather than replace it.
TEST(CommitFile, AnInputReplacedWhileTheRunGoesOnIsNotOverwritten) {
  testing::TempDir dir;
  const std::string folder = dir / "ip/";
  testing::WriteFile(folder + "a.ico", IconOf({Sized(16)}));
  SetCommitHookForTesting([&](const std::string& path) {
    if (path != folder + "a.ico") return;
    testing::WriteFile(folder + "new.ico", "the user's new file");
    std::rename((folder + "new.ico").c_str(), (folder + "a.ico").c_str());
  });
  const std::vector<FileOutcome> outcomes = Commit(folder, {folder + "a.ico"}, 1, {.extension = "ico"});
  SetCommitHookForTesting({});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].reason, "its output " + folder + "a.ico would replace a file this run reads");
  EXPECT_EQ(testing::ReadFile(folder + "a.ico"), "the user's new file");
  EXPECT_EQ(testing::NamesIn(folder), std::vector<std::string>{"a.ico"});
}

// Memory that runs out while a file is committed fails that file alone, and takes back
// what it had placed.
TEST(CommitFile, RunningOutOfMemoryAtTheCommitFailsTheFileAlone) {
  testing::TempDir dir;
  const std::string out = dir / "out/";
  testing::WriteFile(dir / "in/a.ico", IconOf({Sized(16), Sized(32)}));
  testing::WriteFile(dir / "in/b.ico", IconOf({Sized(16)}));
  std::filesystem::create_directories(out);
  SetCommitHookForTesting([&](const std::string& path) {
    if (path == out + "a[2].png") throw std::bad_alloc();
  });
  const std::vector<FileOutcome> outcomes = Commit(out, {dir / "in/a.ico", dir / "in/b.ico"}, 2);
  SetCommitHookForTesting({});
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].reason, "not enough memory");
  EXPECT_TRUE(outcomes[1].converted);
  EXPECT_EQ(testing::NamesIn(out), std::vector<std::string>{"b.png"});
}

// What becomes of a file from before the run that has an output's name: replaced, kept
// (the file still converts) or left alone by a numbered name; the dry run and the
// count a face asks for before the run agree.
TEST(CommitFile, ExistingFilesAreReplacedKeptOrLeftAloneAsAsked) {
  struct Case {
    ExistingFiles policy;
    std::vector<std::string> names;
    std::string path;
    bool replaces = false;
    bool kept = false;
  };
  const Case cases[] = {
      {ExistingFiles::Replace, {"a-2.png", "a.png", "b.png"}, "a-2.png", true, false},
      {ExistingFiles::Keep, {"a-2.png", "a.png", "b.png"}, "a-2.png", false, true},
      {ExistingFiles::Rename, {"a-2.png", "a-3.png", "a.png", "b.png"}, "a-3.png", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.policy));
    testing::TempDir dir;
    const std::string out = dir / "out/";
    testing::WriteFile(dir / "in/a.ico", IconOf({Sized(16)}));
    testing::WriteFile(dir / "in/sub/a.ico", IconOf({Sized(16)}));
    testing::WriteFile(out + "a-2.png", "from before");
    testing::WriteFile(out + "b.png", "from before");
    // The second a.ico finds a.png taken by the first, and a-2.png by a file from before.
    const std::vector<FileOutcome> outcomes =
        Commit(out, {dir / "in/a.ico", dir / "in/sub/a.ico"}, 2, {.existingFiles = c.policy});
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[1].converted);
    const NamedOutput& second = outcomes[1].outputs.at(0);
    EXPECT_EQ(second.path, out + c.path);
    EXPECT_EQ(second.wanted, out + "a.png");
    EXPECT_FALSE(second.wantedExists);
    EXPECT_EQ(second.replacesFile, c.replaces);
    EXPECT_EQ(second.kept, c.kept);
    EXPECT_EQ(testing::NamesIn(out), c.names);
    EXPECT_EQ(testing::ReadFile(out + "a-2.png") == "from before", !c.replaces);
  }

  testing::TempDir dir;
  const std::string out = dir / "out/";
  testing::WriteFile(dir / "in/b.ico", IconOf({Sized(16)}));
  testing::WriteFile(out + "b.png", "from before");
  const NamedOutput renamed =
      Commit(out, {dir / "in/b.ico"}, 1, {.existingFiles = ExistingFiles::Rename})[0].outputs.at(0);
  EXPECT_EQ(renamed.path, out + "b-2.png");
  EXPECT_TRUE(renamed.wantedExists);
}

}  // namespace
}  // namespace tolvane
