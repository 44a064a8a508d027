/*
 * Checks the resize step. TargetDimension turns a width or height setting into pixels,
 * ResizeFilter maps a filter code to a FreeImage filter, and ResizeStep::From reads the settings
 * that ResizeStep::Apply uses. Apply returns the very same bitmap when the size stays or a target
 * is not positive, and an empty handle when the new size is over its limits.
 */
#include "engine/steps/apply_resize.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/image_fixtures.h"
#include "support/step_context.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::Rgba;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// These are the unit codes as Settings stores them, in imageWidthUnit and imageHeightUnit.
constexpr int8_t kPixels = 0;
constexpr int8_t kPercent = 1;

// Pixel values pass through unchanged, negatives included. Percent is value × current / 100
// truncated toward zero, so 33% of 10 gives 3 and 1% of 16 gives 0. Results beyond int32 saturate:
// kMax% of 256 gives kMax, and -kMax% gives the int32 minimum.
TEST(TargetDimensionTest, PixelsAndPercent) {
  struct Case { int32_t value; SizeUnit unit; int32_t current; int32_t expected; };
  constexpr SizeUnit kInPixels = SizeUnit::Pixels;
  constexpr SizeUnit kInPercent = SizeUnit::Percent;
  const std::vector<Case> cases = {
      {32, kInPixels, 48, 32},       {-5, kInPixels, 48, -5},      {50, kInPercent, 48, 24},
      {100, kInPercent, 48, 48},     {200, kInPercent, 16, 32},    {33, kInPercent, 10, 3},
      {1, kInPercent, 16, 0},        {-50, kInPercent, 48, -24},
      {kMax, kInPercent, 256, kMax}, {-kMax, kInPercent, 256, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TargetDimension(c.value, c.unit, c.current), c.expected)
        << c.value << " unit " << static_cast<int>(c.unit) << " of " << c.current;
  }
}

// Unit code 2 is neither pixels nor percent, so the step is switched off rather than guessing a
// unit.
TEST(TargetDimensionTest, AnUnknownUnitSwitchesTheResizeOff) {
  Settings settings;
  ResetSettings(settings, true);
  settings.doImageResize = 1;
  settings.imageWidth = settings.imageHeight = 32;
  settings.imageHeightUnit = 2;
  EXPECT_FALSE(ResizeStep::From(settings).enabled);
}

// Codes 0 to 5 each map to their own filter, and any other code, such as 6 or -1, falls back to
// bicubic.
TEST(ResizeFilterTest, CodesMapToTheLibraryFilters) {
  struct Case { int32_t code; FREE_IMAGE_FILTER filter; };
  for (const Case c : {Case{0, FILTER_BOX}, Case{1, FILTER_BILINEAR}, Case{2, FILTER_BSPLINE},
                       Case{3, FILTER_BICUBIC}, Case{4, FILTER_CATMULLROM}, Case{5, FILTER_LANCZOS3},
                       Case{6, FILTER_BICUBIC}, Case{-1, FILTER_BICUBIC}}) {
    EXPECT_EQ(ResizeFilter(c.code), c.filter) << c.code;
  }
}

enum class Outcome { Resized, Unchanged, Failed };

struct ResizeCase {
  const char* name;
  unsigned width, height;
  int32_t targetWidth, targetHeight;
  int8_t unit;
  int8_t keepAspectRatio;
  int8_t largeImagesOnly;
  Outcome outcome;
  unsigned newWidth = 0, newHeight = 0;
};

// Keeping the ratio scales by the longer side: 64×48 to width 32 gives height 48×32/64 = 24,
// whatever target height is set, though a zero target still blocks. With the large-images rule, a
// 48×48 image within 64×64 stays, while 128×32 exceeds the width and is resized to the full
// target. From 256×1 the scaled height of 0.125 is kept at 1. A side of 70000 fails while 65535
// passes. 20000×20000 fails on area, as does 1×2 scaled to 32767×65535.
TEST(ApplyResizeTest, SizesFollowTargetsUnitsAspectRatioAndTheLargeImagesRule) {
  const std::vector<ResizeCase> cases = {
      {"half in percent", 48, 48, 50, 50, kPercent, 0, 0, Outcome::Resized, 24, 24},
      {"double in percent", 16, 8, 200, 200, kPercent, 0, 0, Outcome::Resized, 32, 16},
      {"full size in percent", 48, 48, 100, 100, kPercent, 0, 0, Outcome::Unchanged},
      {"same size in pixels", 48, 32, 48, 32, kPixels, 0, 0, Outcome::Unchanged},
      {"distorting", 64, 48, 20, 50, kPixels, 0, 0, Outcome::Resized, 20, 50},
      {"landscape keeps ratio", 64, 48, 32, 32, kPixels, 1, 0, Outcome::Resized, 32, 24},
      {"portrait keeps ratio", 48, 64, 32, 32, kPixels, 1, 0, Outcome::Resized, 24, 32},
      {"square keeps ratio", 48, 48, 32, 32, kPixels, 1, 0, Outcome::Resized, 32, 32},
      {"landscape ignores target height", 64, 48, 32, 500, kPixels, 1, 0, Outcome::Resized, 32, 24},
      {"zero height blocks even with ratio", 64, 48, 32, 0, kPixels, 1, 0, Outcome::Unchanged},
      {"negative width", 64, 48, -32, 32, kPixels, 0, 0, Outcome::Unchanged},
      {"percent rounding to zero", 16, 16, 1, 1, kPercent, 0, 0, Outcome::Unchanged},
      {"small image kept by large-images rule", 48, 48, 64, 64, kPixels, 0, 1, Outcome::Unchanged},
      {"wide image resized by large-images rule", 128, 32, 64, 64, kPixels, 0, 1, Outcome::Resized, 64, 64},
      {"ratio side never drops to zero", 256, 1, 32, 32, kPixels, 1, 0, Outcome::Resized, 32, 1},
      {"side above the limit", 16, 16, 70000, 16, kPixels, 0, 0, Outcome::Failed},
      {"area above the limit", 16, 16, 20000, 20000, kPixels, 0, 0, Outcome::Failed},
      {"huge percent", 48, 48, 1000000, 1000000, kPercent, 0, 0, Outcome::Failed},
      {"area from the ratio above the limit", 1, 2, 65535, 65535, kPixels, 1, 0, Outcome::Failed},
      {"largest allowed side", 1, 1, 65535, 1, kPixels, 0, 0, Outcome::Resized, 65535, 1},
  };
  for (const ResizeCase& c : cases) {
    Settings settings;
    ResetSettings(settings, true);
    settings.doImageResize = 1;
    settings.imageWidth = c.targetWidth;
    settings.imageHeight = c.targetHeight;
    settings.imageWidthUnit = settings.imageHeightUnit = c.unit;
    settings.keepAspectRatio = c.keepAspectRatio;
    settings.imageResizeType = c.largeImagesOnly;
    ImageHandle image = MakeImage(c.width, c.height, 24);
    FIBITMAP* original = image.get();
    ImageHandle result = ResizeStep::Apply(std::move(image), ResizeStep::From(settings), testing::ContextFor());
    switch (c.outcome) {
      case Outcome::Unchanged:
        // Comparing pointers shows that an unchanged result is the input bitmap itself, not a
        // copy.
        EXPECT_EQ(result.get(), original) << c.name;
        break;
      case Outcome::Failed:
        EXPECT_FALSE(result) << c.name;
        break;
      case Outcome::Resized:
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result.width(), c.newWidth) << c.name;
        EXPECT_EQ(result.height(), c.newHeight) << c.name;
        break;
    }
  }
}

// The box filter halves the 8×4 image to 4×2. Column 0 must stay pure red and column 3 pure blue.
TEST(ApplyResizeTest, ScalesThePixelsWithTheChosenFilter) {
  // Left half red, right half blue; a box-filtered halving keeps both halves pure.
  ImageHandle image = MakeImage(8, 4, 24, Rgba{255, 0, 0, 255});
  for (unsigned y = 0; y < 4; ++y) {
    for (unsigned x = 4; x < 8; ++x) testing::SetPixel(image.get(), x, y, Rgba{0, 0, 255, 255});
  }
  Settings settings;
  ResetSettings(settings, true);
  settings.doImageResize = 1;
  settings.imageWidth = settings.imageHeight = 50;
  settings.imageWidthUnit = settings.imageHeightUnit = kPercent;
  settings.imageResizeAlgorithm = 0;  // BOX
  ImageHandle half = ResizeStep::Apply(std::move(image), ResizeStep::From(settings), testing::ContextFor());
  ASSERT_TRUE(half);
  EXPECT_EQ(GetPixel(half.get(), 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GetPixel(half.get(), 3, 1), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace tolvane
