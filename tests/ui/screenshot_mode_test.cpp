#include "ui/screenshot_mode.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/run/conversion_worker.h"
#include "gui_fixture.h"

namespace tolvane {
namespace {

TEST(ScreenshotModeTest, SampleRowsLiveUnderTheImagesFolder) {
  const std::vector<std::string> rows = ScreenshotSampleRows({"ico"});
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front(), "/home/user/images/pic0102.ico");
  EXPECT_EQ(rows.back(), "/home/user/images/winter.ico");
}

TEST(ScreenshotModeTest, SavesTheWindowAndItsSmallCopy) {
  testing::EnsureGuiApplication();
  testing::TempDir dir;
  Settings settings;
  ResetSettings(settings, /*consoleFace=*/true);
  ConversionRun run;
  ResetRunState(run, dir / "program/");
  LanguageTable texts;
  texts.LoadBuiltinTexts();

  EXPECT_FALSE(CaptureScreenshots(settings, run, texts, dir / "missing"));
  ASSERT_TRUE(CaptureScreenshots(settings, run, texts, dir.path()));
  EXPECT_EQ(run.mode, RunMode::Screenshots);
  const QImage large(QString::fromStdString(dir / "tolvane1.jpg"));
  const QImage small(QString::fromStdString(dir / "tolvane1x.jpg"));
  EXPECT_EQ(large.size(), QSize(510, 330));
  EXPECT_EQ(small.size(), QSize(180, 116));  // 180 * 330 / 510 = 116.5, rounded
}

// The web address is drawn where the status bar counts the files: the count is left out
// of the picture, which is the same with or without files in the list.
TEST(ScreenshotModeTest, TheWebAddressStandsClearOfTheFileCount) {
  testing::WindowFixture fixture;
  ShowSampleWindow(fixture.window());
  const auto capture = [&](const std::string& name) {
    const std::string folder = fixture.dir / name;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(SaveWindowScreenshots(fixture.window(), folder + "/"));
    const QImage image(QString::fromStdString(folder + "/tolvane1.jpg"));
    // Where the address is drawn: right of the middle, up to 35 pixels from the edge.
    return image.copy(image.width() / 2, image.height() - 30, image.width() / 2 - 35, 30);
  };
  auto* count = fixture.window().findChild<QLabel*>(QStringLiteral("fileCount"));
  ASSERT_NE(count, nullptr);
  count->setText("7 file(s) WWWWWWWWWWWWWWWWWWWW");
  QCoreApplication::processEvents();  // laid out as the window shows it
  const QImage withCount = capture("with");
  EXPECT_TRUE(count->isVisible());  // the window itself still shows it
  count->clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(withCount, capture("without"));
}

}  // namespace
}  // namespace tolvane
