/*
 * Tests that LoadFontFace finds families by name regardless of letter case, at the pixel size
 * asked for, and maps Arial to Liberation Sans. It also tests that unknown, generic, empty or
 * comma-listed names give no face, and so do sizes of zero, below zero or above kMaxPixelSize.
 */
#include "platform/font_face.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(FontFaceTest, LoadsFamiliesAndTheirMetricAliases) {
  for (const char* family : {"Liberation Sans", "liberation sans", "DejaVu Sans"}) {
    auto face = LoadFontFace({family, 20});
    ASSERT_TRUE(face) << family;
    EXPECT_EQ(face->PixelSize(), 20);
  }
  auto arial = LoadFontFace({"Arial", 20, true, true, true, true});
  ASSERT_TRUE(arial);
  EXPECT_EQ(arial->Family(), "Liberation Sans");
}

TEST(FontFaceTest, RefusesFacesReachedOnlyThroughTheFallback) {
  EXPECT_FALSE(LoadFontFace({"NoSuchFontXYZ", 20}));
  EXPECT_FALSE(LoadFontFace({"sans-serif", 20}));
  EXPECT_FALSE(LoadFontFace({"", 20}));
  EXPECT_FALSE(LoadFontFace({"Arial,DejaVu Sans", 20}));
}

TEST(FontFaceTest, RefusesSizesOutsideTheUsableRange) {
  // kMaxPixelSize + 1 lies just above the largest accepted size.
  for (double size : {0.0, -5.0, FontFace::kMaxPixelSize + 1}) {
    EXPECT_FALSE(LoadFontFace({"DejaVu Sans", size})) << size;
  }
}

}  // namespace
}  // namespace tolvane
