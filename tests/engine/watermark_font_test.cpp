/*
 * Checks that LoadWatermarkFont takes the default face with any style and effect, and refuses an
 * unknown face or a size out of range.
 */
#include "engine/steps/watermark/watermark_font.h"

#include <gtest/gtest.h>

#include "engine/steps/watermark/apply_watermark.h"

namespace tolvane {
namespace {

TEST(LoadWatermarkFontTest, LoadsKnownFacesAndRefusesOthers) {
  Settings settings;
  ResetSettings(settings, true);
  auto arial = LoadWatermarkFont(FontOptionsFrom(settings));  // the default face, "Arial"
  ASSERT_TRUE(arial);
  EXPECT_EQ(arial->Face().Family(), "Liberation Sans");
  // Points are turned into pixels at 96 per inch, so 12 points give 16 pixels.
  EXPECT_NEAR(arial->Face().PixelSize(), settings.fontSize * 96.0 / 72.0, 1e-9);

  settings.fontStyle = 3;
  settings.fontEffect = 2;
  EXPECT_TRUE(LoadWatermarkFont(FontOptionsFrom(settings)));

  settings.font = "NoSuchFontXYZ";
  EXPECT_FALSE(LoadWatermarkFont(FontOptionsFrom(settings)));
  settings.font = "Arial";
  // Zero, negative and very large sizes are all refused.
  for (int32_t size : {0, -12, 1000000}) {
    settings.fontSize = size;
    EXPECT_FALSE(LoadWatermarkFont(FontOptionsFrom(settings))) << size;
  }
}

}  // namespace
}  // namespace tolvane
