/*
 * Tests the watermark step by stamping a filled square image and measuring the rectangle of pixels
 * that no longer match the fill. Before each test the fixture resets the settings. UsePicture or
 * UseText then sets up a picture or text watermark and asserts that it loads. Stamped runs the
 * step on a fresh image and checks that the size is kept and the result is 24 bits deep. Each test
 * varies one group of settings (placement, cropping, opacity, alignment, rendering, degenerate
 * text) and compares the changed box or single pixels with numbers traced from the 128-pixel
 * image.
 */
#include "engine/steps/watermark/apply_watermark.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/steps/watermark/watermark_font.h"
#include "engine/steps/watermark/watermark_picture.h"
#include "platform/text_layout.h"
#include "support/image_fixtures.h"
#include "support/step_context.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::kBlack;
using testing::kWhite;
using testing::MakeImage;
using testing::kRed;
using testing::kGreen;
using testing::kBlue;
using testing::Rgba;
using testing::SetPixel;


// Bounds of the pixels that differ from `background`; right and bottom exclusive.
struct Box {
  // Left and top start at INT_MAX and right and bottom at -1, so the first changed pixel sets all
  // four through min and max.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  // Any changed pixel lifts right to at least 1, so this one field tells an untouched image apart.
  bool empty() const { return right < 0; }
  friend bool operator==(const Box&, const Box&) = default;
};

// Lets gtest print a mismatched Box as (left,top)-(right,bottom) in failure messages.
void PrintTo(const Box& box, std::ostream* out) {
  *out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// Scans every pixel once; a single differing pixel at (3,5) gives the box (3,5)-(4,6).
Box ChangedPixels(const ImageHandle& image, Rgba background) {
  Box box;
  for (unsigned y = 0; y < image.height(); ++y) {
    for (unsigned x = 0; x < image.width(); ++x) {
      if (GetPixel(image.get(), x, y) == background) continue;
      box.left = std::min(box.left, static_cast<int>(x));
      box.top = std::min(box.top, static_cast<int>(y));
      box.right = std::max(box.right, static_cast<int>(x) + 1);
      box.bottom = std::max(box.bottom, static_cast<int>(y) + 1);
    }
  }
  return box;
}

class ApplyWatermarkTest : public ::testing::Test {
 protected:
  // Cases that set only some fields rely on every other setting starting from what ResetSettings
  // gives.
  void SetUp() override { ResetSettings(settings, true); }

  // The watermark step under the settings as they are now, with the loaded font or
  // picture of `run`.
  ImageHandle Stamp(ImageHandle image, int width, int height) {
    // The size for the context is passed apart from the image, so callers must keep the two in
    // step.
    return WatermarkStep::Apply(std::move(image), WatermarkStep::From(settings),
                                testing::ContextFor(width, height));
  }

  // A picture watermark of 40 × 20 pixels: its left half red, its right half green.
  void UsePicture() {
    // Columns 0 to 19 stay red and 20 to 39 become green, so a crop shows which side of the
    // picture was kept.
    ImageHandle picture = MakeImage(40, 20, 24, kRed);
    for (unsigned y = 0; y < 20; ++y) {
      for (unsigned x = 20; x < 40; ++x) SetPixel(picture.get(), x, y, kGreen);
    }
    // The picture is saved as a PNG in the temporary folder because From loads it by path from the
    // settings.
    settings.image = temp / "mark.png";
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, picture.get(), settings.image.c_str(), 0));
    settings.doWatermark = 2;
    settings.imageOpacity = 255;
    // Failing here stops a test at setup instead of letting a picture that did not load pass as an
    // empty stamp.
    ASSERT_TRUE(WatermarkStep::From(settings).picture);
  }

  void UseText(const std::string& text) {
    settings.doWatermark = 1;
    settings.text = text;
    settings.font = "DejaVu Sans";
    settings.fontSize = 14;
    settings.fontColor = "FFFFFF";
    settings.backColor = "0000FF";
    settings.textOpacity = 255;
    settings.backOpacity = 255;
    // Zero offsets and position 0 put the text box at the top-left corner unless a test moves it.
    settings.textXOffset = settings.textYOffset = 0;
    settings.textPosition = 0;
    ASSERT_TRUE(WatermarkStep::From(settings).font);
  }

  ImageHandle Stamped(unsigned size = 128, unsigned bpp = 24, Rgba fill = kBlack) {
    ImageHandle stamped =
        Stamp(MakeImage(size, size, bpp, fill), static_cast<int>(size), static_cast<int>(size));
    EXPECT_EQ(stamped.width(), size);
    EXPECT_EQ(stamped.height(), size);
    // The inputs used here are 24 or 32 bits deep, and stamping must return 24 bits either way.
    EXPECT_EQ(stamped.bpp(), 24u);
    return stamped;
  }

  // Measures with the same face and raster rendering the step uses, so expected sizes follow the
  // font actually loaded.
  TextLine Raster(const std::string& text) {
    return *TextLine::Create(WatermarkStep::From(settings).font->Face(), text, TextRendering::Raster);
  }

  testing::TempDir temp;
  Settings settings;
};

// With a 40×20 picture in 128 pixels, bottom right at offsets 10 gives 128-10-40=78 and
// 128-10-20=98. An unknown position 9 falls back to position 0. A picture cut to 28 columns is
// then placed from the right at 128-100-28=0.
TEST_F(ApplyWatermarkTest, PlacesThePictureByPositionOffsetsAndBoundary) {
  UsePicture();
  struct Case {
    const char* name;
    int position, xOffset, yOffset, rotation;
    bool frameBoundary;
    Box expected;
  };
  const Case cases[] = {
      {"bottom right", 8, 10, 10, 0, false, {78, 98, 118, 118}},
      {"middle centre ignores offsets", 4, 10, 10, 0, false, {44, 54, 84, 74}},
      {"bottom centre", 7, 10, 10, 0, false, {44, 98, 84, 118}},
      {"inside the frame", 0, 10, 10, 0, true, {18, 18, 58, 38}},
      {"inside the frame, bottom right", 8, 10, 10, 0, true, {70, 90, 110, 110}},
      {"unknown position: the first one", 9, 10, 10, 0, false, {10, 10, 50, 30}},
      {"cut on the right", 0, 100, 10, 0, false, {100, 10, 128, 30}},
      {"cut, then placed from the right", 2, 100, 10, 0, false, {0, 10, 28, 30}},
      {"negative offsets show the part inside", 0, -10, -5, 0, false, {0, 0, 30, 15}},
      {"quarter turn swaps the sides", 0, 0, 0, 90, false, {0, 0, 20, 40}},
      {"full turn does not rotate", 0, 0, 0, 360, false, {0, 0, 40, 20}},
      {"offsets past the image", 8, INT_MAX, INT_MIN, 0, false, {}},
      {"placed past the image", 2, INT_MIN, 0, 0, false, {}},
      {"placed before the image", 0, INT_MIN, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.imagePosition = static_cast<int8_t>(c.position);
    settings.imageXOffset = c.xOffset;
    settings.imageYOffset = c.yOffset;
    settings.watermarkImageRotation = c.rotation;
    // The boundary mode stays fixed while doFrame decides whether the 8-pixel frame borders shrink
    // the area, so 0+10 becomes 8+10=18.
    settings.imageBoundary = 1;
    settings.doFrame = c.frameBoundary ? 1 : 0;
    settings.solidLeft = settings.solidRight = settings.solidTop = settings.solidBottom = 8;
    EXPECT_EQ(ChangedPixels(Stamped(), kBlack), c.expected);
  }
}

// Centring divides the free space truncating toward zero, also when it is negative.
TEST_F(ApplyWatermarkTest, CentringTruncatesTowardZero) {
  UsePicture();
  settings.imagePosition = 4;
  settings.imageBoundary = 1;
  settings.doFrame = 1;
  // With no top or bottom border, only the horizontal placement varies between the two checks.
  settings.solidTop = settings.solidBottom = 0;
  settings.solidLeft = 9;  // area 111 wide: (111 - 40) / 2 = 35
  settings.solidRight = 8;
  EXPECT_EQ(ChangedPixels(Stamped(), kBlack).left, 9 + 35);
  settings.solidLeft = 48;  // area 31 wide: (31 - 40) / 2 = -4
  settings.solidRight = 49;
  settings.imageXOffset = -20;  // so that the 40 columns are not cut to fit
  EXPECT_EQ(ChangedPixels(Stamped(), kBlack).left, 48 - 4);
}

TEST_F(ApplyWatermarkTest, CroppingKeepsTheLeftPartOfThePicture) {
  UsePicture();
  settings.imagePosition = 0;
  settings.imageXOffset = 100;
  settings.imageYOffset = 0;
  const ImageHandle stamped = Stamped();
  // An x offset of 100 leaves 28 columns: picture columns 0 to 19 (red) land at 100 to 119 and 20
  // to 27 (green) at 120 to 127, so the right end is what is dropped.
  EXPECT_EQ(GetPixel(stamped.get(), 100, 5), kRed);
  EXPECT_EQ(GetPixel(stamped.get(), 119, 5), kRed);
  EXPECT_EQ(GetPixel(stamped.get(), 120, 5), kGreen);
  EXPECT_EQ(GetPixel(stamped.get(), 127, 19), kGreen);
}

TEST_F(ApplyWatermarkTest, PictureOpacityLetsTheImageThrough) {
  UsePicture();
  settings.imageOpacity = 128;
  settings.imagePosition = 0;
  settings.imageXOffset = settings.imageYOffset = 0;
  // Red at 128/255 over blue gives about 255×128/255=128 red and 255×127/255=127 blue; a tolerance
  // of 3 absorbs rounding.
  const Rgba mixed = GetPixel(Stamped(128, 24, kBlue).get(), 5, 5);
  EXPECT_NEAR(mixed.red, 128, 3);
  EXPECT_NEAR(mixed.blue, 127, 3);
}

TEST_F(ApplyWatermarkTest, WithoutAWatermarkToStampTheImageIsOnlyConverted) {
  for (int8_t kind : {0, 3}) {  // none, and a kind no keyword names
    settings.doWatermark = kind;
    // Stamp is called directly because the image is expected to keep its 32 bits when nothing is
    // stamped.
    EXPECT_EQ(Stamp(MakeImage(8, 8, 32), 8, 8).bpp(), 32u) << int{kind};
  }
  // A face name that matches nothing leaves no font, and this test sets no picture, so neither
  // kind has anything to draw.
  settings.font = "No Such Face Anywhere";
  for (int8_t kind : {1, 2}) {
    settings.doWatermark = kind;  // no font, no picture loaded
    EXPECT_TRUE(ChangedPixels(Stamped(32, 32, kWhite), kWhite).empty()) << int{kind};
  }
}

TEST_F(ApplyWatermarkTest, TextBoxIsTheMeasuredTextPlusPadding) {
  UseText("Hi");
  settings.textPadding = 3;
  settings.textPosition = 8;
  settings.textXOffset = settings.textYOffset = 10;
  const TextLine line = Raster("Hi");
  // Padding 3 on each side adds 6 to both the measured width and the height.
  const int width = static_cast<int>(line.Width()) + 6;
  const int height = static_cast<int>(line.Height()) + 6;
  const ImageHandle stamped = Stamped();
  EXPECT_EQ(ChangedPixels(stamped, kBlack), (Box{118 - width, 118 - height, 118, 118}));
  // The padding is background only.
  EXPECT_EQ(GetPixel(stamped.get(), 118 - width + 1, 117), kBlue);
}

TEST_F(ApplyWatermarkTest, AlignsTheLinesOfAMultiLineText) {
  const std::string text = "WWWWWW%EoL%i";  // the marker in any case
  UseText(text);
  settings.textPadding = 4;
  settings.fontLeading = 3;
  const TextLine wide = Raster("WWWWWW");
  const TextLine narrow = Raster("i");
  // The box is as wide as the widest line plus padding 4 on both sides.
  const int boxWidth = static_cast<int>(wide.Width()) + 8;
  const int lineHeight = static_cast<int>(std::max(wide.Height(), narrow.Height()));
  // The second line starts below the top padding, the first line's height and the leading of 3.
  const int secondLine = 4 + lineHeight + 3;

  // Leftmost inked (white) column of the second line.
  const auto inkLeft = [&](int alignment) {
    settings.textAlignment = static_cast<int8_t>(alignment);
    const ImageHandle stamped = Stamped();
    EXPECT_EQ(ChangedPixels(stamped, kBlack),
              (Box{0, 0, boxWidth, 4 + lineHeight + (lineHeight + 3) + 4}));
    // Columns are the outer loop, so the first white pixel found is in the leftmost inked column.
    for (int x = 0; x < boxWidth; ++x) {
      for (int y = secondLine; y < secondLine + lineHeight; ++y) {
        if (GetPixel(stamped.get(), x, y) == kWhite) return x;
      }
    }
    return -1;
  };
  const int lineWidth = static_cast<int>(narrow.Width());
  const int left = inkLeft(0);
  // Subtracting the left-aligned result cancels the glyph's own side bearing, so the later checks
  // compare only where the line was placed.
  ASSERT_GE(left, 4);
  // Centring rounds half the free width; right alignment places the line one padding in from the
  // right edge.
  const int centreX = static_cast<int>(std::lround((boxWidth - lineWidth) / 2.0));
  EXPECT_EQ(inkLeft(1) - left, centreX - 4);
  EXPECT_EQ(inkLeft(2) - left, (boxWidth - lineWidth - 4) - 4);
}

// Raster text writes its colour and alpha over the background box instead of blending
// into it, so a half-opaque text shows the image, not the box, through its letters.
TEST_F(ApplyWatermarkTest, RasterTextReplacesItsBackground) {
  UseText("Hello");
  struct Case {
    int32_t textOpacity, backOpacity;
    Rgba text, background;
  };
  // In the first case the box is almost transparent, so letters show over black. In the second,
  // half-white text over black gives 128 grey rather than a mix with the blue box.
  const Case cases[] = {
      {255, 1, kWhite, kBlack},                         // practically invisible box
      {128, 255, {128, 128, 128, 255}, kBlue},          // image through the letters
  };
  for (const Case& c : cases) {
    settings.textOpacity = c.textOpacity;
    settings.backOpacity = c.backOpacity;
    const ImageHandle stamped = Stamped();
    const TextLine line = Raster("Hello");
    int text = 0;
    for (unsigned y = 0; y < static_cast<unsigned>(line.Height()); ++y) {
      for (unsigned x = 0; x < static_cast<unsigned>(line.Width()); ++x) {
        const Rgba pixel = GetPixel(stamped.get(), x, y);
        // Text and background differ in red (255 or 128 against 0), so red alone decides which
        // colour a pixel should have.
        const Rgba& expected =
            std::abs(pixel.red - c.text.red) <= 1 ? c.text : c.background;
        // Counts text pixels by comparing addresses, so the check below shows that letters were
        // actually found.
        text += &expected == &c.text;
        EXPECT_NEAR(pixel.red, expected.red, 1) << x << "," << y;
        EXPECT_NEAR(pixel.green, expected.green, 1) << x << "," << y;
        EXPECT_NEAR(pixel.blue, expected.blue, 1) << x << "," << y;
      }
    }
    EXPECT_GT(text, 20) << c.textOpacity;
  }
}

TEST_F(ApplyWatermarkTest, AntiAliasedTextBlendsIntoItsBackground) {
  UseText("Hello");
  settings.textAntialiasing = 1;
  const ImageHandle stamped = Stamped();
  const TextLine line = Raster("Hello");
  int mixed = 0;
  for (unsigned y = 0; y < static_cast<unsigned>(line.Height()); ++y) {
    for (unsigned x = 0; x < static_cast<unsigned>(line.Width()); ++x) {
      const Rgba pixel = GetPixel(stamped.get(), x, y);
      // White on blue: red and green rise together, blue stays full.
      EXPECT_EQ(pixel.blue, 255);
      EXPECT_EQ(pixel.red, pixel.green);
      mixed += pixel.red > 0 && pixel.red < 255;
    }
  }
  EXPECT_GT(mixed, 10);
  // The bottom-right corner of the text area holds no ink, so it shows the plain box.
  EXPECT_EQ(GetPixel(stamped.get(), static_cast<unsigned>(line.Width()) - 1,
                     static_cast<unsigned>(line.Height()) - 1),
            kBlue);
}

TEST_F(ApplyWatermarkTest, DegenerateTextsStampNothingOrStayBounded) {
  UseText("");
  EXPECT_TRUE(ChangedPixels(Stamped(), kBlack).empty());

  settings.text = std::string(5000, 'W');
  settings.textXOffset = 10;
  // 5000 letters starting at x 10 run past the image and are clipped at its right edge, 128.
  EXPECT_EQ(ChangedPixels(Stamped(), kBlack).right, 128);
  settings.textRotation = 90;
  EXPECT_FALSE(ChangedPixels(Stamped(), kBlack).empty());
  settings.textRotation = 45;  // the long strip turned: its top-left corner is empty
  Stamped();

  settings.textRotation = 0;
  settings.textPadding = INT_MAX;  // only background reaches into the image
  // Columns 0 to 9 before the x offset keep the black image; huge padding fills everything from 10
  // on with blue.
  EXPECT_EQ(ChangedPixels(Stamped(), kBlue), (Box{0, 0, 10, 128}));
  settings.textPadding = -3;  // the text's edges are cut off
  EXPECT_FALSE(ChangedPixels(Stamped(), kBlack).empty());

  settings.text = "a";
  for (int i = 0; i < 3000; ++i) settings.text += "%eol%a";
  // 3001 lines at leading -1000 make the computed box height negative.
  settings.fontLeading = -1000;
  settings.textPadding = -5;
  Stamped();  // a negative box height: nothing to draw, no failure
}

}  // namespace
}  // namespace tolvane
