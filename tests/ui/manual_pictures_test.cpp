#include "ui/manual_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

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
                                "preferences-watermark-text", "preferences-watermark-image"})
    EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
  EXPECT_EQ(names.back(), "preview");
  EXPECT_EQ(names.size(), 1u + 9u + 23u + 3u + 1u);
}

TEST(ManualPicturesTest, SavesEachPictureAsAPng) {
  testing::EnsureGuiApplication();
  testing::TempDir dir;
  EXPECT_FALSE(SaveManualPictures(dir / "program/", dir / "missing/"));
  ASSERT_TRUE(SaveManualPictures(dir / "program/", dir.path()));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "main-window.png")).size(), QSize(510, 330));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preferences-output-tiff.png")).size(), QSize(600, 350));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preferences-watermark-image.png")).size(),
            QSize(600, 350));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "preview.png")).size(), QSize(560, 520));
}

}  // namespace
}  // namespace tolvane
