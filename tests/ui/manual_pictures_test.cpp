/*
 * Checks the list of pictures made for the manual, saves them as PNG files, and runs the separate
 * screenshot program under several fonts, a doubled scale and a dark scheme. The first test checks
 * the order and count of picture names. The second saves into a temporary folder and reads the
 * image sizes back. The third starts the screenshot program through popen in a private environment
 * and gathers every line of its output that starts with "cut: ".
 */
#include "ui/manual_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gui_fixture.h"

namespace tolvane {
namespace {

TEST(ManualPicturesTest, ShowTheWindowEveryPageAndEverySubPanel) {
  const std::vector<ManualPicture> pictures = ManualPictures();
  std::vector<std::string> names;
  for (const ManualPicture& picture : pictures) names.push_back(picture.name);
  EXPECT_EQ(names.front(), "main-window");
  for (std::string_view name : {"preferences-general", "preferences-advanced", "preferences-output-bmp",
                                "preferences-output-xpm", "preferences-frame-solid",
                                "preferences-watermark-text", "preferences-watermark-image",
                                "existing-files"})
    EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
  EXPECT_EQ(names.back(), "conversion-result-kept");
  // The count is written as a sum of group sizes, 44 in all, so adding a picture to one group
  // means changing one term.
  EXPECT_EQ(names.size(), 2u + 9u + 23u + 3u + 1u + 1u + 2u + 3u);
}

TEST(ManualPicturesTest, SavesEachPictureAsAPng) {
  testing::EnsureGuiApplication();
  testing::TempDir dir;
  // Saving into a folder that does not exist has to report failure before the real save is tried.
  EXPECT_FALSE(SaveManualPictures(dir / "program/", dir / "missing/"));
  ASSERT_TRUE(SaveManualPictures(dir / "program/", dir.path()));
  // A file that was not written loads as a null image, so each size check also proves that the
  // file exists.
  EXPECT_EQ(QImage(QString::fromStdString(dir / "main-window.png")).size(), QSize(510, 330));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preferences-output-tiff.png")).size(), QSize(600, 350));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preferences-watermark-image.png")).size(),
            QSize(600, 350));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preview.png")).size(), QSize(560, 520));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "conversion-progress.png")).size(), QSize(300, 130));
}

// Every window of the manual's pictures shows its texts whole with the interface fonts
// of desktops, at twice the scale and in a dark colour scheme (scripts/screenshots).
TEST(ManualPicturesTest, TheScreenshotCheckFindsNoCutText) {
  // Each look pairs command-line options for the program with an environment assignment placed in
  // front of it on the command line.
  const struct {
    std::string options;
    std::string environment;
  } looks[] = {
      {"--size 9", ""},  {"--size 10", ""}, {"--size 12", ""}, {"--size 14", ""},
      {"--font 'Liberation Sans' --size 10", ""}, {"", "QT_SCALE_FACTOR=2"}, {"--dark", ""},
  };
  for (const auto& look : looks) {
    testing::TempDir dir;
    for (const char* folder : {"home", "config", "data", "runtime", "shots"})
      std::filesystem::create_directories(dir / folder);
    // Qt expects the runtime folder to be accessible to its owner only (0700) and prints a warning
    // otherwise, which would end up in the collected output.
    std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
    // Offscreen rendering needs no display, and HOME and the XDG folders all point inside the
    // temporary folder, so no user settings are read or written. Every path is single-quoted for
    // the shell, and 2>&1 merges error output so warnings appear in the failure message.
    const std::string command =
        "env QT_QPA_PLATFORM=offscreen HOME='" + dir / "home" + "' XDG_CONFIG_HOME='" +
        dir / "config" + "' XDG_DATA_HOME='" + dir / "data" + "' XDG_RUNTIME_DIR='" +
        dir / "runtime" + "' " + look.environment + " '" + TOLVANE_SCREENSHOTS + "' '" +
        dir / "shots" + "' " + look.options + " --check 2>&1";
    std::string output;
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char chunk[4096];
    while (const size_t got = fread(chunk, 1, sizeof chunk, run)) output.append(chunk, got);
    // pclose returns the wait status, which is zero only when the program exited with 0.
    const int status = pclose(run);
    std::string cut;
    // Each "cut: " line is copied up to and including its newline, and the next search starts one
    // past the match. For example, "a\ncut: x\n" matches at 2, finds the newline at 8 and copies
    // substr(2, 7), which is "cut: x\n".
    for (size_t at = output.find("cut: "); at != std::string::npos; at = output.find("cut: ", at + 1))
      cut += output.substr(at, output.find('\n', at) - at + 1);
    // An empty string means no window reported clipped text, and the looks are printed to show
    // which one failed.
    EXPECT_EQ(cut, "") << look.options << look.environment;
    EXPECT_EQ(status, 0) << look.options << look.environment << "\n" << output;
  }
}

}  // namespace
}  // namespace tolvane
