/*
 * Checks that OutputFolder opens and creates subfolders only beneath the output folder it was
 * opened on, and that OutputFolderProblem explains why a folder cannot take output. Each fixture
 * test runs twice, once with WalkOneByOneForTesting off and once with it on. The expected refusal
 * text differs between the two runs: the walk refuses any link it meets, and the other mode
 * refuses only links whose target lies outside. Each test builds its own temporary tree, with an
 * out folder and a sibling outside folder for links to aim at.
 */
#include "engine/run/output_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

class OutputFolderTest : public ::testing::TestWithParam<bool> {
 protected:
  OutputFolderTest() {
    // The switch is set before any folder is opened, so every Open in the test runs in the chosen
    // mode.
    OutputFolder::WalkOneByOneForTesting(GetParam());
    std::filesystem::create_directories(out_);
    std::filesystem::create_directories(dir_ / "outside");
  }
  // Reset to false so the walk setting does not carry over into tests outside this suite.
  ~OutputFolderTest() override { OutputFolder::WalkOneByOneForTesting(false); }

  // Opens the output folder afresh on each call, then the relative path beneath it; with create
  // false a missing folder is reported rather than made.
  OpenedFolder Open(const std::string& relative, bool create = true) {
    const Checked<OutputFolder> folder = OutputFolder::Open(out_);
    EXPECT_TRUE(folder) << folder.reason();
    return folder->OpenFolder(relative, create);
  }

  testing::TempDir dir_;
  std::string out_ = dir_ / "out/";
};

TEST_P(OutputFolderTest, FoldersAreCreatedBelowTheOutputFolderOnly) {
  EXPECT_TRUE(Open("a/b/").fd);
  EXPECT_TRUE(Open("a/c/").fd);
  // An empty relative path names the output folder itself.
  EXPECT_TRUE(Open("").fd);
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "a/b"));
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "a/c"));

  // Without create, the missing folder comes back flagged, with its full path in the reason, and
  // is left uncreated.
  const OpenedFolder missing = Open("d/", false);
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.reason, "the folder " + out_ + "d/ does not exist");
  EXPECT_FALSE(std::filesystem::exists(out_ + "d"));

  testing::WriteFile(out_ + "file", "");
  // The reason names the path only up to the component that is a file, with its trailing slash,
  // not the whole requested path.
  EXPECT_EQ(Open("file/x/").reason,
            "cannot create the folder " + out_ + "file/: a file of that name is in the way");
}

// A subfolder that is a link never leads an output out of the output folder, whether
// it was there before the run or put there while it goes.
TEST_P(OutputFolderTest, ALinkNeverLeadsOut) {
  std::filesystem::create_directory_symlink(dir_ / "outside", out_ + "sub");
  std::filesystem::create_directories(out_ + "real");
  std::filesystem::create_directory_symlink("../../outside", out_ + "real/up");
  const bool walk = GetParam();
  const struct {
    std::string relative;
    std::string link;
  } cases[] = {{"sub/", "sub/"}, {"sub/deeper/", "sub/"}, {"real/up/", "real/up/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    const OpenedFolder opened = Open(c.relative);
    EXPECT_FALSE(opened.fd);
    // The reason names the first linked component, so sub/deeper/ is refused at sub/ and deeper is
    // never made through the link.
    EXPECT_EQ(opened.reason, "the folder " + out_ + c.link +
                                 (walk ? " is a link, which is not followed here"
                                       : " is a link that leads out of the output folder"));
  }
  // Neither mode may create anything inside the link targets.
  EXPECT_TRUE(testing::NamesIn(dir_ / "outside/").empty());

  // A link to a folder inside the output folder is followed where the kernel can tell.
  std::filesystem::create_directory_symlink("real", out_ + "alias");
  // Beneath follows a link whose target stays inside; the walk refuses it like any other link.
  EXPECT_EQ(static_cast<bool>(Open("alias/").fd), !walk);
}

TEST(OutputFolderProblem, NamesWhatKeepsTheRunFromWritingIntoTheFolder) {
  testing::TempDir dir;
  // An empty string means nothing stands in the way.
  EXPECT_EQ(OutputFolderProblem(dir.path()), "");
  EXPECT_EQ(OutputFolderProblem(dir / "missing/"),
            "cannot use the output folder " + dir / "missing/: No such file or directory");
  testing::WriteFile(dir / "file", "");
  EXPECT_EQ(OutputFolderProblem(dir / "file"), "the output folder " + dir / "file is not a folder");
  std::filesystem::create_directories(dir / "read-only");
  chmod((dir / "read-only").c_str(), 0555);
  if (geteuid() != 0) {  // the superuser may write anywhere
    EXPECT_EQ(OutputFolderProblem(dir / "read-only/"),
              "cannot write into the output folder " + dir / "read-only/: Permission denied");
  }
}

// false runs as Beneath and true as Walk, and each instance is named by its mode.
INSTANTIATE_TEST_SUITE_P(BeneathAndWalk, OutputFolderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Walk" : "Beneath"; });

}  // namespace
}  // namespace tolvane
