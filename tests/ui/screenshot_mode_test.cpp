#include "ui/screenshot_mode.h"

#include <QImage>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tolvane
