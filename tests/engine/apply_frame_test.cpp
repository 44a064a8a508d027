/*
 * Checks FrameStep. From reads the frame settings, Apply draws four solid colour bands over the
 * image's edges, and FrameBandWidths clamps the band widths to the image. The fixture sets each
 * band 10 pixels wide in its own colour at full opacity. Framed applies the step to a square image
 * of one colour and requires the same size back at 24 bits per pixel.
 */
#include "engine/steps/apply_frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include "support/image_fixtures.h"
#include "support/step_context.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::kRed;
using testing::kGreen;
using testing::kBlue;
using testing::Rgba;

constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

class ApplyFrameTest : public ::testing::Test {
 protected:
  // Band colours are given in both upper- and lower-case hex, and both must be read.
  void SetUp() override {
    ResetSettings(settings, true);
    settings.doFrame = 1;
    settings.solidLeft = settings.solidRight = settings.solidTop = settings.solidBottom = 10;
    settings.solidTopColor = "FF0000";
    settings.solidRightColor = "00ff00";
    settings.solidBottomColor = "0000FF";
    settings.solidLeftColor = "FFFF00";
    settings.solidOpacity = 255;
  }

  ImageHandle Framed(unsigned size, unsigned bpp, Rgba fill) {
    ImageHandle framed =
        FrameStep::Apply(MakeImage(size, size, bpp, fill), FrameStep::From(settings), testing::ContextFor(static_cast<int>(size), static_cast<int>(size)));
    EXPECT_EQ(framed.width(), size);
    EXPECT_EQ(framed.height(), size);
    EXPECT_EQ(framed.bpp(), 24u);
    return framed;
  }

  Settings settings;
};

struct Probe {
  unsigned x, y;
  Rgba color;
};

// A corner pixel belongs to whichever band's side of the diagonal it lies on: (7,2) is nearer the
// top edge than the left, so it is red. Pixels 9 and 38 along a side are still inside a band,
// while 10 and 37 are the first pixels of the grey inside.
TEST_F(ApplyFrameTest, BandsMeetAlongTheCornerDiagonalsAndLeaveTheInsideAlone) {
  const ImageHandle framed = Framed(48, 24, kGrey);
  const Probe probes[] = {
      // Middle of each band.
      {24, 5, kRed}, {42, 24, kGreen}, {24, 42, kBlue}, {5, 24, kYellow},
      // Both sides of each corner diagonal.
      {7, 2, kRed}, {2, 7, kYellow},      // top left
      {40, 2, kRed}, {45, 7, kGreen},     // top right
      {45, 40, kGreen}, {40, 45, kBlue},  // bottom right
      {2, 40, kYellow}, {7, 45, kBlue},   // bottom left
      // The band edges and the untouched inside.
      {9, 24, kYellow}, {38, 24, kGreen}, {24, 9, kRed}, {24, 38, kBlue},
      {10, 10, kGrey}, {37, 10, kGrey}, {10, 37, kGrey}, {37, 37, kGrey}, {24, 24, kGrey},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(GetPixel(framed.get(), probe.x, probe.y), probe.color)
        << probe.x << "," << probe.y;
  }
}

// Along each diagonal two bands share the pixels; none of the image may show there.
TEST_F(ApplyFrameTest, NoImageShowsThroughTheCornerDiagonals) {
  // Both colours used here have full red and no blue. Any diagonal pixel, whether drawn by one
  // band or blended from two, must show no blue from the image.
  settings.solidTopColor = settings.solidBottomColor = "FF0000";
  settings.solidLeftColor = settings.solidRightColor = "FFFF00";
  const ImageHandle framed = Framed(48, 24, kBlue);
  for (unsigned i = 0; i < 10; ++i) {
    for (const auto& [x, y] : {std::pair{i, i}, std::pair{47 - i, i}, std::pair{i, 47 - i},
                               std::pair{47 - i, 47 - i}}) {
      const Rgba pixel = GetPixel(framed.get(), x, y);
      EXPECT_EQ(pixel.blue, 0) << x << "," << y;
      EXPECT_EQ(pixel.red, 255) << x << "," << y;
    }
  }
}

// At opacity 128 the red band over blue gives about 255×128/255 ≈ 128 red and 255×127/255 ≈ 127
// blue. The inside stays pure blue.
TEST_F(ApplyFrameTest, HalfOpacityShowsTheImageAtAboutHalfStrength) {
  settings.solidOpacity = 128;
  const ImageHandle framed = Framed(48, 24, kBlue);
  const Rgba band = GetPixel(framed.get(), 24, 5);  // red band over blue
  EXPECT_NEAR(band.red, 128, 3);
  EXPECT_EQ(band.green, 0);
  EXPECT_NEAR(band.blue, 127, 3);
  EXPECT_EQ(GetPixel(framed.get(), 24, 24), kBlue);
}

// With the top band gone, the left and right bands reach the top edge in their corners, and the
// middle of the top row shows the image.
TEST_F(ApplyFrameTest, ABandOfWidthZeroIsNotDrawnAndItsNeighboursTakeTheCorners) {
  settings.solidTop = 0;
  const ImageHandle framed = Framed(48, 24, kGrey);
  EXPECT_EQ(GetPixel(framed.get(), 24, 0), kGrey);
  EXPECT_EQ(GetPixel(framed.get(), 7, 0), kYellow);
  EXPECT_EQ(GetPixel(framed.get(), 40, 0), kGreen);
  EXPECT_EQ(GetPixel(framed.get(), 24, 42), kBlue);
}

TEST_F(ApplyFrameTest, DropsAlphaOnlyWhenAFrameIsAsked) {
  // A doFrame of 0 or 2 leaves even a 32-bit image untouched.
  for (const int8_t kind : {0, 2}) {  // none, and a kind no keyword names
    settings.doFrame = kind;
    ImageHandle untouched = FrameStep::Apply(MakeImage(16, 16, 32, {1, 2, 3, 4}),
                                             FrameStep::From(settings), testing::ContextFor(16, 16));
    EXPECT_EQ(untouched.bpp(), 32u) << kind;
  }
  settings.doFrame = 1;
  settings.solidLeft = settings.solidRight = settings.solidTop = settings.solidBottom = 0;
  // With doFrame at 1 and every width 0, the image is still converted to 24 bits: the pixel keeps
  // its colour and becomes opaque.
  const ImageHandle converted = Framed(16, 32, {10, 20, 30, 0});
  EXPECT_EQ(GetPixel(converted.get(), 0, 0), (Rgba{10, 20, 30, 255}));
}

// Widths beyond the image or below zero must neither crash nor leave holes.
TEST_F(ApplyFrameTest, OutOfRangeWidthsAreDrawnWithinTheImage) {
  // `coversAll` demands that every pixel is drawn over. False demands that none is.
  struct Case {
    int32_t left, right, top, bottom;
    bool coversAll;
  };
  // Negative widths draw nothing. Widths past the image, up to INT_MAX, cover all of it, and
  // INT_MIN on one side is covered by the opposite band.
  const Case cases[] = {
      {-5, -5, -5, -5, false}, {1000, 1000, 1000, 1000, true}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, true},
      {30, 30, 0, 0, true},    {0, 0, 30, 30, true},          {INT_MIN, 100, INT_MIN, 100, true},
  };
  for (const Case& c : cases) {
    settings.solidLeft = c.left;
    settings.solidRight = c.right;
    settings.solidTop = c.top;
    settings.solidBottom = c.bottom;
    const ImageHandle framed = Framed(48, 24, kGrey);
    int covered = 0;
    for (unsigned y = 0; y < 48; ++y) {
      for (unsigned x = 0; x < 48; ++x) covered += !(GetPixel(framed.get(), x, y) == kGrey);
    }
    EXPECT_EQ(covered, c.coversAll ? 48 * 48 : 0) << c.left << " " << c.top;
  }
}

// Left and right are clamped to 0 through the width, and top and bottom to 0 through the height:
// -3 becomes 0, 70 becomes 64, and INT_MAX becomes 32.
TEST(FrameBandWidthsTest, ClampsEachBandToTheImage) {
  Settings settings;
  ResetSettings(settings, true);
  settings.solidLeft = -3;
  settings.solidRight = 70;
  settings.solidTop = 5;
  settings.solidBottom = INT_MAX;
  const FrameBands bands = FrameBandWidths(FrameStep::From(settings), 64, 32);
  EXPECT_EQ(bands.left, 0);
  EXPECT_EQ(bands.right, 64);
  EXPECT_EQ(bands.top, 5);
  EXPECT_EQ(bands.bottom, 32);
}

}  // namespace
}  // namespace tolvane
