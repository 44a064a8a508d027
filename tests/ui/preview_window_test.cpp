// The preview window, drawn off screen: an icon's images beside what the conversion with
// the current settings makes of them, the reason instead of pictures for a malformed
// icon, and a new rendering when the preferences change.
#include "ui/preview_window.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "gui_fixture.h"
#include "engine/core/format_catalogue.h"
#include "support/ani_writer.h"
#include "support/icon_writer.h"

namespace tolvane {
namespace {

using testing::BitmapEntrySpec;
using testing::Rgba;

// A 16 x 16 icon of two images: 32 bits, red, its left half fully transparent; and 1 bit,
// black and white columns.
std::string TwoImageIcon() {
  const BitmapEntrySpec halfTransparent{
      .width = 16, .height = 16, .bpp = 32, .pixel = [](int x, int) {
        return x < 8 ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, 255};
      }};
  const BitmapEntrySpec oneBit{.width = 16, .height = 16, .bpp = 1, .pixel = [](int x, int) {
                                 return x % 2 ? testing::kWhite : testing::kBlack;
                               }};
  return testing::IconOf({halfTransparent, oneBit});
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.settings.outputFormat = "png";
    fixture_.Start();
    fixture_.window().ShowOutputFolder(fixture_.dir / "out/");
  }

  // Opens the preview of the first row and waits for its pictures.
  PreviewWindow& OpenPreview(const std::string& name, const std::string& bytes) {
    testing::WriteFile(fixture_.dir / name, bytes);
    fixture_.AddFiles({fixture_.dir / name});
    QTreeWidget& list = *fixture_.window().inputList();
    list.setCurrentItem(list.topLevelItem(0));
    fixture_.window().RunCommand(Command::kPreview);
    PreviewWindow* preview = fixture_.window().preview();
    EXPECT_TRUE(preview && preview->isVisible());
    EXPECT_TRUE(testing::WaitUntil([&] { return !preview->Rendering(); }));
    return *preview;
  }

  // The colour of a picture label at (`x`, `y`) of its shown picture.
  static QColor At(const QLabel* label, int x, int y) {
    return label->pixmap().toImage().pixelColor(x, y);
  }

  // Saves what the window shows where TOLVANE_TEST_PICTURES names a folder, to look at.
  static void Keep(QWidget& window, const std::string& name) {
    if (const char* folder = std::getenv("TOLVANE_TEST_PICTURES"))
      window.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
  }

  testing::WindowFixture fixture_;
};

bool IsCheckerboard(const QColor& colour) {
  return colour == QColor(255, 255, 255) || colour == QColor(204, 204, 204);
}

TEST_F(PreviewWindowTest, ShowsEachImageBesideItsConversionOverACheckerboard) {
  PreviewWindow& preview = OpenPreview("tray.ico", TwoImageIcon());
  Keep(preview, "preview-png");
  EXPECT_EQ(preview.windowTitle(), "Preview - tray.ico");
  // Nothing is converted yet: the heading says what a conversion would make.
  EXPECT_EQ(preview.Heading().toStdString(), fixture_.dir / "tray.ico\nAs it would be converted to PNG into " +
                                                 fixture_.dir / "out/ with the current settings");
  EXPECT_FALSE(preview.isModal());
  const FilePreview& shown = preview.Shown();
  ASSERT_EQ(shown.failure, "");
  ASSERT_EQ(shown.images.size(), 2u);
  const PreviewImage& first = shown.images[0];
  EXPECT_EQ(first.depth, 32);
  EXPECT_TRUE(first.transparent);
  EXPECT_EQ(first.outputDepth, 32);
  EXPECT_EQ(first.outputPath, fixture_.dir / "out/tray[1].png");
  const PreviewImage& second = shown.images[1];
  EXPECT_EQ(second.depth, 1);
  EXPECT_FALSE(second.transparent);
  EXPECT_EQ(second.outputWidth, 16);
  EXPECT_EQ(second.outputDepth, 1);
  EXPECT_EQ(second.outputPath, fixture_.dir / "out/tray[2].png");

  // 16 pixels are drawn 8 times as large: the transparent half shows the checkerboard.
  const auto pictures = preview.Pictures();
  ASSERT_EQ(pictures.size(), 2u);
  for (const QLabel* picture : {pictures[0].first, pictures[0].second}) {
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixmap().size(), QSize(128, 128));
    EXPECT_TRUE(IsCheckerboard(At(picture, 10, 60)));
    EXPECT_EQ(At(picture, 100, 60), QColor(255, 0, 0));
  }
  for (const QLabel* picture : {pictures[1].first, pictures[1].second}) {
    ASSERT_TRUE(picture);
    EXPECT_EQ(At(picture, 4, 4), QColor(0, 0, 0));    // column 0
    EXPECT_EQ(At(picture, 12, 4), QColor(255, 255, 255));  // column 1
  }
}

TEST_F(PreviewWindowTest, AnAnimatedCursorShowsEachFrameWithItsDelay) {
  const BitmapEntrySpec red{.width = 16, .height = 16, .pixel = [](int, int) { return Rgba{255, 0, 0, 255}; }};
  const BitmapEntrySpec blue{.width = 16, .height = 16, .pixel = [](int, int) { return Rgba{0, 0, 255, 255}; }};
  PreviewWindow& preview = OpenPreview(
      "busy.ani", testing::AniBytes({.frames = {testing::CursorOf({red}), testing::CursorOf({blue})},
                                     .rates = {6, 12}}));
  Keep(preview, "preview-ani");
  const FilePreview& shown = preview.Shown();
  ASSERT_EQ(shown.failure, "");
  ASSERT_EQ(shown.images.size(), 2u);
  EXPECT_EQ(shown.images[1].origin, "frame 2, delay 200 ms");
  EXPECT_EQ(shown.images[1].outputPath, fixture_.dir / "out/busy[2].png");
  EXPECT_EQ(At(preview.Pictures()[1].first, 60, 60), QColor(0, 0, 255));
  bool named = false;
  for (const QLabel* label : preview.findChildren<QLabel*>())
    named = named || label->text().endsWith(QStringLiteral(" (frame 2, delay 200 ms)"));
  EXPECT_TRUE(named);
}

TEST_F(PreviewWindowTest, ShowsTheNewResultWhenThePreferencesChange) {
  PreviewWindow& preview = OpenPreview("tray.ico", TwoImageIcon());
  // A change while the preview still renders the one before: the last one shows.
  fixture_.settings.outputFormat = "bmp";
  fixture_.window().RebuildAfterPreferences(RebuildRequest::kNone);
  fixture_.settings.outputFormat = "jpg";
  fixture_.settings.doImageResize = 1;
  fixture_.settings.imageWidth = fixture_.settings.imageHeight = 200;
  fixture_.settings.imageWidthUnit = fixture_.settings.imageHeightUnit = 1;  // percent
  fixture_.settings.icoFrameLoading = 1;  // the first image only
  fixture_.window().RebuildAfterPreferences(RebuildRequest::kNone);
  ASSERT_TRUE(testing::WaitUntil([&] { return !preview.Rendering(); }));
  Keep(preview, "preview-jpg");

  const FilePreview& shown = preview.Shown();
  ASSERT_EQ(shown.images.size(), 2u);
  EXPECT_EQ(shown.images[0].outputWidth, 32);
  EXPECT_EQ(shown.images[0].outputDepth, 24);
  EXPECT_EQ(shown.images[0].outputPath, fixture_.dir / "out/tray.jpg");
  EXPECT_TRUE(shown.images[1].result.isNull());  // not converted
  const QLabel* result = preview.Pictures()[0].second;
  ASSERT_TRUE(result);
  // jpg keeps no transparency: the transparent half is flattened onto white.
  const QColor flattened = At(result, 10, 60);
  EXPECT_GT(flattened.red(), 240);
  EXPECT_GT(flattened.blue(), 240);
  EXPECT_EQ(preview.Pictures()[1].second, nullptr);
}

// In an output folder that holds a file of the first image's name, the preview names the
// outputs as the run would under each `Existing Files` choice; the second image's name
// is free throughout.
TEST_F(PreviewWindowTest, NamesOutputsAsTheRunWouldBesideExistingFiles) {
  std::filesystem::create_directories(fixture_.dir / "out/");
  testing::WriteFile(fixture_.dir / "out/tray[1].png", "a user's file");
  struct Case {
    ExistingFiles policy;
    std::string firstName;
    bool numbered, keeps, replaces;
    std::string note;
  };
  const Case cases[] = {
      {ExistingFiles::Replace, "tray[1].png", false, false, true, "Replaces an existing file"},
      {ExistingFiles::Ask, "tray[1].png", false, false, true, "if you say so when the conversion asks"},
      {ExistingFiles::Keep, "tray[1].png", false, true, false, "the existing file of this name is kept"},
      {ExistingFiles::Rename, "tray[1]-2.png", true, false, false, "an existing file has the name tray[1].png"},
  };
  PreviewWindow& preview = OpenPreview("tray.ico", TwoImageIcon());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstName + " " + c.note);
    fixture_.settings.existingFiles = static_cast<int32_t>(c.policy);
    fixture_.window().RebuildAfterPreferences(RebuildRequest::kNone);
    ASSERT_TRUE(testing::WaitUntil([&] { return !preview.Rendering(); }));
    Keep(preview, "preview-existing-" + std::to_string(static_cast<int>(c.policy)));
    const FilePreview& shown = preview.Shown();
    ASSERT_EQ(shown.failure, "");
    ASSERT_EQ(shown.images.size(), 2u);
    const PreviewImage& first = shown.images[0];
    EXPECT_EQ(first.outputPath, fixture_.dir / ("out/" + c.firstName));
    EXPECT_EQ(!first.numberedFrom.empty(), c.numbered);
    EXPECT_EQ(first.keepsFile, c.keeps);
    EXPECT_EQ(first.replacesFile, c.replaces);
    const PreviewImage& second = shown.images[1];
    EXPECT_EQ(second.outputPath, fixture_.dir / "out/tray[2].png");
    EXPECT_FALSE(second.keepsFile || second.replacesFile || !second.numberedFrom.empty());
    bool noted = false;
    for (const QLabel* label : preview.findChildren<QLabel*>())
      noted = noted || label->text().contains(QString::fromStdString(c.note));
    EXPECT_TRUE(noted);
  }
  EXPECT_EQ(testing::ReadFile(fixture_.dir / "out/tray[1].png"), "a user's file");
}

// Every output format's result shows, the deep ones (48 and 96 bits) included.
TEST_F(PreviewWindowTest, EveryOutputFormatShowsItsResult) {
  PreviewWindow& preview = OpenPreview("tray.ico", TwoImageIcon());
  for (const OutputFormat& format : OutputFormats()) {
    fixture_.settings.outputFormat = std::string(format.extension);
    fixture_.window().RebuildAfterPreferences(RebuildRequest::kNone);
    ASSERT_TRUE(testing::WaitUntil([&] { return !preview.Rendering(); }));
    const FilePreview& shown = preview.Shown();
    ASSERT_EQ(shown.failure, "") << format.extension;
    const PreviewImage& first = shown.images.at(0);
    ASSERT_FALSE(first.result.isNull()) << format.extension;
    // The opaque right half stays red wherever the format keeps colour.
    const QColor right = first.result.pixelColor(12, 8);
    if (AllowedDepths(format).back() > 8 && !format.greyAtEightBits) {
      EXPECT_GT(right.red(), 200) << format.extension;
      EXPECT_LT(right.green(), 60) << format.extension;
    }
  }
}

TEST(PreviewRender, ReadsEveryKindOfImageTopRowFirst) {
  testing::EnsureGuiApplication();
  const struct {
    FREE_IMAGE_TYPE type;
    int bpp;
  } kinds[] = {{FIT_BITMAP, 8}, {FIT_BITMAP, 24}, {FIT_BITMAP, 32}, {FIT_RGB16, 48},
               {FIT_RGBA16, 64}, {FIT_RGBF, 96}, {FIT_RGBAF, 128}};
  for (const auto& kind : kinds) {
    // Two rows: the top one white, the bottom one black (FreeImage keeps rows bottom-up).
    ImageHandle image(FreeImage_AllocateT(kind.type, 3, 2, kind.bpp));
    ASSERT_TRUE(image);
    if (kind.bpp == 8) {
      RGBQUAD* palette = FreeImage_GetPalette(image.get());
      for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    }
    BYTE* top = FreeImage_GetScanLine(image.get(), 1);
    const unsigned pitch = FreeImage_GetLine(image.get());
    if (kind.type == FIT_RGBF || kind.type == FIT_RGBAF) {
      auto* samples = reinterpret_cast<float*>(top);
      for (unsigned i = 0; i < pitch / sizeof(float); ++i) samples[i] = 1.5f;  // clamped to 1
    } else {
      std::memset(top, 0xFF, pitch);
    }
    if (kind.type == FIT_RGBAF || kind.type == FIT_RGBA16 || kind.bpp == 32) {
      BYTE* bottom = FreeImage_GetScanLine(image.get(), 0);
      if (kind.type == FIT_RGBAF) {
        for (int x = 0; x < 3; ++x) reinterpret_cast<float*>(bottom)[x * 4 + 3] = 1.0f;
      } else if (kind.type == FIT_RGBA16) {
        for (int x = 0; x < 3; ++x) reinterpret_cast<uint16_t*>(bottom)[x * 4 + 3] = 0xFFFF;
      } else {
        for (int x = 0; x < 3; ++x) bottom[x * 4 + FI_RGBA_ALPHA] = 0xFF;
      }
    }
    const QImage shown = ToQImage(image);
    ASSERT_EQ(shown.size(), QSize(3, 2)) << kind.bpp;
    EXPECT_EQ(shown.pixelColor(1, 0), QColor(255, 255, 255)) << kind.bpp;
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 0, 0)) << kind.bpp;
  }
}

TEST_F(PreviewWindowTest, AMalformedIconShowsTheReasonInsteadOfPictures) {
  BitmapEntrySpec broken;
  broken.headerBpp = 7;
  PreviewWindow& preview = OpenPreview("broken.ico", testing::IconOf({broken}));
  Keep(preview, "preview-malformed");
  EXPECT_EQ(preview.Message().toStdString(),
            "This file is not converted: bitmap of 7 bits per pixel");
  EXPECT_EQ(preview.Heading().toStdString(), fixture_.dir / "broken.ico");  // nothing "converted"
  EXPECT_TRUE(preview.Pictures().empty());
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  QTest::keyClick(&preview, Qt::Key_Escape);
  EXPECT_FALSE(preview.isVisible());
}

// An open preview follows the list's selection and leaves the keyboard in the list.
TEST_F(PreviewWindowTest, FollowsTheSelectionOfTheList) {
  PreviewWindow& preview = OpenPreview("first.ico", TwoImageIcon());
  const std::string second = fixture_.dir / "second.ico";
  testing::WriteFile(second, TwoImageIcon());
  fixture_.AddFiles({second});
  QTreeWidget& list = *fixture_.window().inputList();
  fixture_.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture_.window()));
  list.setFocus();
  list.setCurrentItem(list.topLevelItem(1));
  EXPECT_EQ(preview.File().path, second);
  EXPECT_EQ(preview.windowTitle(), "Preview - second.ico");
  EXPECT_TRUE(testing::WaitUntil([&] { return !preview.Rendering(); }));
  EXPECT_EQ(preview.Pictures().size(), 2u);
  EXPECT_TRUE(list.hasFocus());

  // Closed, it follows nothing.
  preview.close();
  list.setCurrentItem(list.topLevelItem(0));
  EXPECT_EQ(preview.File().path, second);
}

}  // namespace
}  // namespace tolvane
