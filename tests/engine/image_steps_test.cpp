// Rotation, flipping and the colour steps, checked on small bitmaps pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "engine/steps/image_chain.h"
#include "support/image_fixtures.h"
#include "support/step_context.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::kBlack;
using testing::kWhite;
using testing::MakeImage;
using testing::MakeImage565;
using testing::kRed;
using testing::kGreen;
using testing::kBlue;
using testing::Rgba;
using testing::SetPixel;


// Every helper below starts from these reset settings and changes only the fields its step reads,
// so each test depends on just the values it sets.
Settings Defaults() {
  Settings settings;
  ResetSettings(settings, true);
  return settings;
}

// A 48-bit RGB image, which several steps bring to 24 bits first.
ImageHandle MakeRgb16Image(unsigned width, unsigned height) {
  // FIT_RGB16 holds 16 bits for each of red, green and blue; the new bitmap is handed to the
  // handle, which owns it from here.
  return ImageHandle(FreeImage_AllocateT(FIT_RGB16, static_cast<int>(width), static_cast<int>(height)));
}

// ---- rotation ----

RotationStep::Options Rotation(int angle, int8_t type = 0, std::string backColor = "000000",
                         int8_t on = 1) {
  // The options go through RotationStep::From, as in a real run, so the switch, the angle, the
  // type and the hex back colour text are all read the way the chain reads them.
  Settings settings = Defaults();
  settings.doImageRotation = on;
  settings.imageRotation = angle;
  settings.imageRotationType = type;
  settings.imageRotationBackColor = std::move(backColor);
  return RotationStep::From(settings);
}

TEST(ApplyRotationTest, QuarterAndHalfTurnsMovePixelsCounterClockwise) {
  ImageHandle image = MakeImage(32, 16, 24, kWhite);
  SetPixel(image.get(), 0, 0, kRed);     // top left
  SetPixel(image.get(), 31, 0, kGreen);  // top right

  // The image is cloned so the same source can be turned again by 180 degrees below. A quarter
  // turn swaps the 32 × 16 sides to 16 × 32, and row 0 is the top row, so the red top-left pixel
  // at (0, 0) ends at (0, 31), the bottom left.
  ImageHandle quarter = RotationStep::Apply(testing::CloneImage(image), Rotation(90), testing::ContextFor());
  ASSERT_TRUE(quarter);
  EXPECT_EQ(quarter.width(), 16u);
  EXPECT_EQ(quarter.height(), 32u);
  EXPECT_EQ(GetPixel(quarter.get(), 0, 31), kRed);   // top left went to bottom left
  EXPECT_EQ(GetPixel(quarter.get(), 0, 0), kGreen);  // top right went to top left

  // A half turn keeps 32 × 16 and sends (x, y) to (31 - x, 15 - y): red (0, 0) lands on (31, 15)
  // and green (31, 0) on (0, 15).
  ImageHandle half = RotationStep::Apply(std::move(image), Rotation(180), testing::ContextFor());
  ASSERT_TRUE(half);
  EXPECT_EQ(half.width(), 32u);
  EXPECT_EQ(half.height(), 16u);
  EXPECT_EQ(GetPixel(half.get(), 31, 15), kRed);
  EXPECT_EQ(GetPixel(half.get(), 0, 15), kGreen);
}

TEST(ApplyRotationTest, SimpleRotationGrowsTheCanvasAndFillsCornersWithTheBackColour) {
  // Type 0 at 45 degrees enlarges the canvas to hold the turned square. "FF8000" is read as red,
  // green, blue in hex, giving 255, 128, 0 in the corners the square no longer covers, while the
  // centre stays white.
  ImageHandle turned = RotationStep::Apply(MakeImage(32, 32, 24, kWhite), Rotation(45, 0, "FF8000"), testing::ContextFor());
  ASSERT_TRUE(turned);
  EXPECT_GT(turned.width(), 32u);
  EXPECT_GT(turned.height(), 32u);
  EXPECT_EQ(GetPixel(turned.get(), 0, 0), (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(GetPixel(turned.get(), turned.width() - 1, turned.height() - 1), (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(GetPixel(turned.get(), turned.width() / 2, turned.height() / 2), kWhite);

  // A 32-bit image keeps its alpha channel; the uncovered corners are transparent.
  ImageHandle withAlpha =
      RotationStep::Apply(MakeImage(32, 32, 32, Rgba{10, 20, 30, 200}), Rotation(45, 0, "FF8000"), testing::ContextFor());
  // At 32 bits the corners get the back colour's red, green and blue but alpha 0, and the centre
  // keeps the source alpha of 200.
  ASSERT_EQ(withAlpha.bpp(), 32u);
  EXPECT_EQ(GetPixel(withAlpha.get(), 0, 0), (Rgba{255, 128, 0, 0}));
  EXPECT_EQ(GetPixel(withAlpha.get(), withAlpha.width() / 2, withAlpha.height() / 2),
            (Rgba{10, 20, 30, 200}));
}

TEST(ApplyRotationTest, AdvancedRotationKeepsTheCanvasSize) {
  // Type 1 turns the picture inside the old 32 × 16 frame and keeps 24 bits.
  ImageHandle turned = RotationStep::Apply(MakeImage(32, 16, 24, kWhite), Rotation(30, 1), testing::ContextFor());
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned.width(), 32u);
  EXPECT_EQ(turned.height(), 16u);
  EXPECT_EQ(turned.bpp(), 24u);
}

TEST(ApplyRotationTest, ShallowAndDeepImagesAreTurnedAtTwentyFourBits) {
  struct Case { unsigned bpp; unsigned expected; };
  // Depths of 1, 4, 8 and 16 bits all come out at 24, and 32 bits stays at 32. The image is 8 wide
  // and 16 high after the turn, so (3, 3) lies inside the white picture.
  for (const Case c : {Case{1, 24}, Case{4, 24}, Case{8, 24}, Case{16, 24}, Case{24, 24}, Case{32, 32}}) {
    ImageHandle turned = RotationStep::Apply(MakeImage(16, 8, c.bpp, kWhite), Rotation(90), testing::ContextFor());
    ASSERT_TRUE(turned) << c.bpp;
    EXPECT_EQ(turned.bpp(), c.expected) << c.bpp;
    EXPECT_EQ(GetPixel(turned.get(), 3, 3), kWhite) << c.bpp;
  }
  // The 48-bit image is also brought down to 24 bits before it is turned.
  ImageHandle deep = RotationStep::Apply(MakeRgb16Image(16, 8), Rotation(90), testing::ContextFor());
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep.bpp(), 24u);
}

TEST(ApplyRotationTest, AnglesOutsideOneTo359AndUnknownTypesLeaveTheImageAlone) {
  // Only angles from 1 to 359 turn the image; zero, a full turn, negatives, angles past 360 and
  // the smallest int must return the very same bitmap pointer, not a copy.
  for (const int angle : {0, 360, -90, 450, std::numeric_limits<int>::min()}) {
    ImageHandle image = MakeImage(8, 4, 8);
    FIBITMAP* original = image.get();
    ImageHandle result = RotationStep::Apply(std::move(image), Rotation(angle), testing::ContextFor());
    EXPECT_EQ(result.get(), original) << angle;
  }
  ImageHandle image = MakeImage(8, 4, 24);
  FIBITMAP* original = image.get();
  // With the step's switch at 0, a valid angle of 90 is ignored and the same bitmap comes back.
  EXPECT_EQ(RotationStep::Apply(std::move(image), Rotation(90, 0, "000000", 0), testing::ContextFor()).get(), original);

  // An unknown rotation type switches the rotation off.
  ImageHandle unknown = MakeImage(8, 4, 8);
  original = unknown.get();
  EXPECT_EQ(RotationStep::Apply(std::move(unknown), Rotation(90, 7), testing::ContextFor()).get(), original);
}

// ---- flipping ----

TEST(ApplyFlipTest, FlipsMirrorInPlaceAndBothTogetherTurnByHalf) {
  // Horizontal mirroring puts the top-right green at (0, 0) and vertical mirroring the bottom-left
  // blue. Both at once put the bottom-right white there, as a half turn would. In every case the
  // returned pointer equals the input, so flips work in place.
  struct Case { int8_t horizontal; int8_t vertical; Rgba topLeft; };
  // Start: red top left, green top right, blue bottom left, white bottom right.
  const std::vector<Case> cases = {
      {0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kWhite}};
  for (const Case& c : cases) {
    ImageHandle image = MakeImage(2, 2, 24);
    SetPixel(image.get(), 0, 0, kRed);
    SetPixel(image.get(), 1, 0, kGreen);
    SetPixel(image.get(), 0, 1, kBlue);
    SetPixel(image.get(), 1, 1, kWhite);
    FIBITMAP* original = image.get();
    // The options are built directly here, not through From, so only the two flip flags matter.
    const FlipStep::Options flip{.horizontal = c.horizontal != 0, .vertical = c.vertical != 0};
    ImageHandle flipped = FlipStep::Apply(std::move(image), flip, testing::ContextFor());
    EXPECT_EQ(flipped.get(), original);
    EXPECT_EQ(GetPixel(flipped.get(), 0, 0), c.topLeft) << int{c.horizontal} << int{c.vertical};
  }
}

// ---- colour correction ----

ColorCorrectionStep::Options Correction(int brightness, int contrast, float gamma, int8_t invert) {
  // The flag update runs after all four values are set and before From reads the settings, so the
  // options match these values.
  Settings settings = Defaults();
  settings.imageBrightness = brightness;
  settings.imageContrast = contrast;
  settings.imageGamma = gamma;
  settings.imageInvert = invert;
  UpdateColorCorrectionFlag(settings);
  return ColorCorrectionStep::From(settings);
}

TEST(ApplyColorCorrectionTest, EachAdjustmentMovesTheLevelTheRightWay) {
  struct Case { const char* name; ColorCorrectionStep::Options settings; int direction; };
  // The grey level 100 lies below the middle of 0 to 255. Raising contrast therefore pushes it
  // down and lowering contrast pulls it up. In these settings a gamma above 1 lightens.
  const std::vector<Case> cases = {
      {"brighter", Correction(50, 0, 1.0f, 0), +1},
      {"darker", Correction(-50, 0, 1.0f, 0), -1},
      {"more contrast pushes dark darker", Correction(0, 50, 1.0f, 0), -1},
      {"less contrast pulls dark towards the middle", Correction(0, -50, 1.0f, 0), +1},
      {"gamma above 1 lightens", Correction(0, 0, 2.0f, 0), +1},
      {"gamma below 1 darkens", Correction(0, 0, 0.5f, 0), -1},
  };
  for (const Case& c : cases) {
    for (const unsigned bpp : {8u, 24u, 32u}) {
      // Alpha 77 is set so the 32-bit case can confirm that the colour changes leave alpha alone.
      // Each depth must come back at the depth it went in.
      ImageHandle image = MakeImage(4, 4, bpp, Rgba{100, 100, 100, 77});
      const int before = GetPixel(image.get(), 1, 1).red;
      ImageHandle adjusted = ColorCorrectionStep::Apply(std::move(image), c.settings, testing::ContextFor());
      ASSERT_EQ(adjusted.bpp(), bpp) << c.name;
      const Rgba after = GetPixel(adjusted.get(), 1, 1);
      const int change = after.red - before;
      // (change > 0) - (change < 0) yields -1, 0 or +1; for example 100 becoming 150 gives +1. A
      // pixel that does not change gives 0 and fails every case.
      EXPECT_EQ((change > 0) - (change < 0), c.direction) << c.name << " at " << bpp << " bits";
      if (bpp == 32) {
        EXPECT_EQ(after.alpha, 77) << c.name;
      }
    }
  }
}

TEST(ApplyColorCorrectionTest, InvertingWorksAtEveryDepthAndShallowOnesBecome24Bits) {
  // Each case owns its image, so the cases are filled with push_back and each image is moved into
  // the step.
  struct Case { ImageHandle image; unsigned expectedBpp; Rgba expected; };
  std::vector<Case> cases;
  // At 1 and 4 bits the result is 24 bits deep, while 8 bits stays at 8. White inverts to black
  // and black to white.
  cases.push_back({MakeImage(8, 2, 1, kWhite), 24, kBlack});
  cases.push_back({MakeImage(8, 2, 4, kBlack), 24, kWhite});
  cases.push_back({MakeImage(8, 2, 8, kWhite), 8, kBlack});
  // The library adjusts no 16-bit image, so it is made 24 bits deep like the shallow ones.
  cases.push_back({MakeImage565(8, 2, kWhite), 24, kBlack});
  // Each channel becomes 255 minus itself: 100, 0, 255 turns into 155, 255, 0. At 32 bits alpha 9
  // is kept.
  cases.push_back({MakeImage(8, 2, 24, Rgba{100, 0, 255, 255}), 24, Rgba{155, 255, 0, 255}});
  cases.push_back({MakeImage(8, 2, 32, Rgba{100, 0, 255, 9}), 32, Rgba{155, 255, 0, 9}});
  for (Case& c : cases) {
    const unsigned bpp = c.image.bpp();
    ImageHandle inverted = ColorCorrectionStep::Apply(std::move(c.image), Correction(0, 0, 1.0f, 1), testing::ContextFor());
    ASSERT_TRUE(inverted) << bpp;
    EXPECT_EQ(inverted.bpp(), c.expectedBpp) << bpp;
    EXPECT_EQ(GetPixel(inverted.get(), 1, 1), c.expected) << bpp;
  }
}

TEST(ApplyColorCorrectionTest, NeutralSettingsDoNothingAndWildGammaStaysInRange) {
  ImageHandle image = MakeImage(4, 4, 8, kWhite);
  FIBITMAP* original = image.get();
  // Neutral values (0, 0, gamma 1, no invert) return the same bitmap pointer.
  EXPECT_EQ(ColorCorrectionStep::Apply(std::move(image), Correction(0, 0, 1.0f, 0), testing::ContextFor()).get(), original);

  // A gamma that is no number changes nothing; gammas beyond the range act as its ends.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With a NaN gamma the grey 100 pixel must read back unchanged.
  ImageHandle untouched = ColorCorrectionStep::Apply(MakeImage(4, 4, 24, Rgba{100, 100, 100, 255}),
                                               Correction(0, 0, nan, 0), testing::ContextFor());
  EXPECT_EQ(GetPixel(untouched.get(), 0, 0), (Rgba{100, 100, 100, 255}));
  struct Case { float wild; float end; };
  const float inf = std::numeric_limits<float>::infinity();
  // Each wild gamma is paired with the range end it should act as. Zero, negative and tiny gammas
  // match 0.01, and 50 and infinity match 9.99. Each pair is compared through the pixel the two
  // produce.
  for (const Case c : {Case{0.0f, 0.01f}, Case{-3.0f, 0.01f}, Case{1e-30f, 0.01f},
                       Case{50.0f, 9.99f}, Case{inf, 9.99f}}) {
    ImageHandle wild = ColorCorrectionStep::Apply(MakeImage(4, 4, 24, Rgba{100, 100, 100, 255}),
                                            Correction(0, 0, c.wild, 0), testing::ContextFor());
    ImageHandle end = ColorCorrectionStep::Apply(MakeImage(4, 4, 24, Rgba{100, 100, 100, 255}),
                                           Correction(0, 0, c.end, 0), testing::ContextFor());
    EXPECT_EQ(GetPixel(wild.get(), 0, 0), GetPixel(end.get(), 0, 0)) << c.wild;
  }
}

// ---- greyscale and threshold ----

constexpr GreyscaleStep::Options Greyscale() { return {.enabled = true}; }

// The level is stored as given; the threshold test below shows how out-of-range levels behave.
ThresholdStep::Options Threshold(int32_t level) {
  Settings settings = Defaults();
  settings.doImageThreshold = 1;
  settings.imageThreshold = level;
  return ThresholdStep::From(settings);
}

TEST(ApplyGreyscaleTest, GivesEightBitGreyAtEveryDepth) {
  std::vector<ImageHandle> images;
  // Every depth here must come out as 8-bit grey with black as the lowest entry, including the
  // 16-bit 565 red and the 48-bit image.
  for (const unsigned bpp : {1u, 4u, 8u, 24u, 32u}) images.push_back(MakeImage(8, 4, bpp, kWhite));
  images.push_back(MakeImage565(8, 4, kRed));
  images.push_back(MakeRgb16Image(8, 4));
  for (ImageHandle& image : images) {
    const unsigned bpp = image.bpp();
    ImageHandle grey = GreyscaleStep::Apply(std::move(image), Greyscale(), testing::ContextFor());
    ASSERT_TRUE(grey) << bpp;
    EXPECT_EQ(grey.bpp(), 8u) << bpp;
    EXPECT_EQ(FreeImage_GetColorType(grey.get()), FIC_MINISBLACK) << bpp;
  }
  // Pure red must become an even grey strictly between black and white, not either end.
  ImageHandle red = GreyscaleStep::Apply(MakeImage(2, 2, 24, kRed), Greyscale(), testing::ContextFor());
  const Rgba level = GetPixel(red.get(), 0, 0);
  EXPECT_EQ(level.red, level.green);
  EXPECT_EQ(level.green, level.blue);
  EXPECT_GT(level.red, 0);
  EXPECT_LT(level.red, 255);
}

TEST(ApplyThresholdTest, PixelsAtOrAboveTheLevelTurnWhite) {
  // The effective level is the set level held to 0 to 255. For -20 it is 0, so even grey 0 turns
  // white. For 300 it is 255, so only 255 turns white and 254 turns black.
  struct Case { int32_t level; uint8_t below; uint8_t at; };
  // `level` as set; `below` and `at` are grey values just under and at the effective level.
  for (const Case c : {Case{100, 99, 100}, Case{1, 0, 1}, Case{255, 254, 255},
                       Case{-20, 0, 0}, Case{300, 254, 255}}) {
    ImageHandle image = MakeImage(8, 1, 8);
    SetPixel(image.get(), 0, 0, Rgba{c.below, c.below, c.below, 255});
    SetPixel(image.get(), 1, 0, Rgba{c.at, c.at, c.at, 255});
    ImageHandle twoTone = ThresholdStep::Apply(std::move(image), Threshold(c.level), testing::ContextFor());
    ASSERT_EQ(twoTone.bpp(), 1u) << c.level;
    // When the level clamps to 0, both test pixels are 0 and white, so the black check is skipped.
    if (c.below != c.at) {
      EXPECT_EQ(GetPixel(twoTone.get(), 0, 0), kBlack) << c.level;
    }
    EXPECT_EQ(GetPixel(twoTone.get(), 1, 0), kWhite) << c.level;
  }
}

TEST(ApplyThresholdTest, WorksOnGreyscaleOutputAndOnEveryDepth) {
  // Greyscale output (8-bit grey) is fed straight to the threshold step, and white stays white at
  // level 128.
  ImageHandle grey = GreyscaleStep::Apply(MakeImage(8, 2, 24, kWhite), Greyscale(), testing::ContextFor());
  ImageHandle twoTone = ThresholdStep::Apply(std::move(grey), Threshold(128), testing::ContextFor());
  ASSERT_EQ(twoTone.bpp(), 1u);
  EXPECT_EQ(GetPixel(twoTone.get(), 0, 0), kWhite);

  std::vector<ImageHandle> images;
  // Depths of 1, 4, 16 and 32 bits and the 48-bit image must all end at 1 bit.
  for (const unsigned bpp : {1u, 4u, 16u, 32u}) images.push_back(MakeImage(8, 2, bpp, kWhite));
  images.push_back(MakeRgb16Image(8, 2));
  for (ImageHandle& image : images) {
    const unsigned bpp = image.bpp();
    ImageHandle result = ThresholdStep::Apply(std::move(image), Threshold(128), testing::ContextFor());
    ASSERT_TRUE(result) << bpp;
    EXPECT_EQ(result.bpp(), 1u) << bpp;
  }
}

// ---- dithering ----

DitherStep::Options Dither(int8_t algorithm) {
  Settings settings = Defaults();
  settings.doImageDither = 1;
  settings.imageDitherAlgorithm = algorithm;
  return DitherStep::From(settings);
}

// A horizontal grey ramp wide enough for every dither matrix to show its pattern.
ImageHandle Ramp() {
  // x * 4 runs from 0 to 252, so every column has its own grey and every row is the same ramp.
  ImageHandle image = MakeImage(64, 16, 24);
  for (unsigned y = 0; y < 16; ++y) {
    for (unsigned x = 0; x < 64; ++x) {
      const auto level = static_cast<uint8_t>(x * 4);
      SetPixel(image.get(), x, y, Rgba{level, level, level, 255});
    }
  }
  return image;
}

TEST(ApplyDitherTest, CodesMapToTheLibraryAlgorithms) {
  struct Case { int32_t code; FREE_IMAGE_DITHER algorithm; };
  // Codes 0 to 6 pick one algorithm each; 7 and -1 fall back to Floyd–Steinberg.
  for (const Case c : {Case{0, FID_FS}, Case{1, FID_BAYER4x4}, Case{2, FID_BAYER8x8},
                       Case{3, FID_BAYER16x16}, Case{4, FID_CLUSTER6x6}, Case{5, FID_CLUSTER8x8},
                       Case{6, FID_CLUSTER16x16}, Case{7, FID_FS}, Case{-1, FID_FS}}) {
    EXPECT_EQ(DitherAlgorithm(c.code), c.algorithm) << c.code;
  }
  // The step uses the mapping: "BAYER16" is the 16 × 16 ordered dither, not a cluster dot.
  ImageHandle expected(FreeImage_Dither(Ramp().get(), FID_BAYER16x16));
  ImageHandle cluster(FreeImage_Dither(Ramp().get(), FID_CLUSTER6x6));
  ImageHandle dithered = DitherStep::Apply(Ramp(), Dither(3), testing::ContextFor());
  EXPECT_TRUE(testing::SamePixels(dithered.get(), expected.get()));
  EXPECT_FALSE(testing::SamePixels(dithered.get(), cluster.get()));
}

TEST(ApplyDitherTest, GivesOneBitFromEveryDepth) {
  std::vector<ImageHandle> images;
  // The 8-bit case and all the other depths, the 48-bit one included, must come out at 1 bit.
  for (const unsigned bpp : {1u, 4u, 8u, 16u, 24u, 32u}) images.push_back(MakeImage(8, 4, bpp, kWhite));
  images.push_back(MakeRgb16Image(8, 4));
  for (ImageHandle& image : images) {
    const unsigned bpp = image.bpp();
    ImageHandle dithered = DitherStep::Apply(std::move(image), Dither(0), testing::ContextFor());
    ASSERT_TRUE(dithered) << bpp;
    EXPECT_EQ(dithered.bpp(), 1u) << bpp;
  }
}

// ---- every step ----

// ---- flattening ----

TEST(FlattenTest, ThirtyTwoBitsFlattenInPlaceAsTheLibrarysCompositeDoesUnlessALaterStepReadsAlpha) {
  // Every alpha value with changing colours, four pixels at a time and a row's last
  // three one by one.
  constexpr unsigned kWidth = 259;
  // 259 is 64 runs of four pixels plus three. Row 0 sets alpha to x and row 1 to 255 - x, with
  // BYTE casts wrapping past 255: x = 257 gives alpha 1 on row 0. So every alpha from 0 to 255
  // occurs with many colours.
  ImageHandle image = MakeImage(kWidth, 2, 32);
  for (unsigned y = 0; y < 2; ++y)
    for (unsigned x = 0; x < kWidth; ++x)
      SetPixel(image.get(), x, y,
               {static_cast<BYTE>(x * 7 + y), static_cast<BYTE>(255 - x), static_cast<BYTE>(x * 3),
                static_cast<BYTE>(y == 0 ? x : 255 - x)});
  // The reference is the library's own composite over white, computed once from the untouched
  // image.
  RGBQUAD white = {255, 255, 255, 0};
  const ImageHandle composite(FreeImage_Composite(image.get(), FALSE, &white, nullptr));
  // The context describes a 259 × 2 bmp made at 32 bits, the case in which flattening can happen
  // in place.
  const StepContext bmp = testing::ContextFor(kWidth, 2, "bmp", 32);
  Settings settings = Defaults();
  for (const bool laterStepReadsAlpha : {false, true}) {
    SCOPED_TRACE(laterStepReadsAlpha);
    // The watermark switch stands for a later step that reads alpha. With it off, the same 32-bit
    // bitmap must come back flattened. With it on, a new 24-bit bitmap must come back, and in both
    // cases the pixels must equal the composite.
    settings.doWatermark = laterStepReadsAlpha ? 1 : 0;
    ImageHandle copy = testing::CloneImage(image);
    FIBITMAP* given = copy.get();
    const ImageHandle flat = FlattenStep::Apply(std::move(copy), FlattenStep::From(settings), bmp);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat.get() == given, !laterStepReadsAlpha);
    EXPECT_EQ(flat.bpp(), laterStepReadsAlpha ? 24u : 32u);
    EXPECT_FALSE(FreeImage_IsTransparent(flat.get()));
    for (unsigned y = 0; y < 2; ++y)
      for (unsigned x = 0; x < kWidth; ++x)
        ASSERT_EQ(GetPixel(flat.get(), x, y), GetPixel(composite.get(), x, y)) << x << "," << y;
  }
}

TEST(ImageStepsTest, EmptyImagesPassThroughAndSwitchedOffStepsKeepTheImage) {
  // Every step is switched on so that, in the first check, each step meets an empty handle with
  // work to do.
  Settings on = Defaults();
  on.doImageRotation = 1;
  on.imageRotation = 90;
  on.doImageResize = 1;
  on.imageWidth = 10;
  on.imageHeight = 10;
  on.doImageFlipHorizontal = 1;
  on.imageInvert = 1;
  UpdateColorCorrectionFlag(on);
  on.doImageGreyscale = 1;
  on.doImageThreshold = 1;
  on.doImageDither = 1;
  // Every step of the chain, as a png of a 4 × 4 image at 24 bits is made.
  ImageChain::Each([&]<typename Step>() {
    const char* name = typeid(Step).name();
    const StepContext context = testing::ContextFor(4, 4, "png", 24);
    // Handed an empty image, every step must return an empty handle rather than make or fail on
    // one.
    EXPECT_FALSE(Step::Apply(ImageHandle(), Step::From(on), context)) << name;
    ImageHandle image = MakeImage(4, 4, 24, kRed);
    FIBITMAP* original = image.get();
    // With default settings each step must hand back the same bitmap, still red.
    ImageHandle result = Step::Apply(std::move(image), Step::From(Defaults()), context);
    EXPECT_EQ(result.get(), original) << name;
    EXPECT_EQ(GetPixel(result.get(), 0, 0), kRed) << name;
    return true;
  });
}

}  // namespace
}  // namespace tolvane
