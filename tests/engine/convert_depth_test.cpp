/*
 * Tests the step that brings an image to the output depth, together with `AutoDepth`, which picks
 * that depth for an extension and a source depth. The fixture's `Convert` resolves depth 0 through
 * `AutoDepth`, using the decoded depth when one is given and the image's own depth otherwise. It
 * records the chosen depth in `depth_` and runs `DepthStep::Apply` with a context built for the
 * extension and that depth. The cases check the FreeImage type, colour type and bit depth of each
 * result, which results reuse the input bitmap, and which inputs give no image.
 */
#include "engine/steps/convert_depth.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/format_catalogue.h"
#include "support/image_fixtures.h"
#include "support/step_context.h"

namespace tolvane {
namespace {

using testing::GetPixel;
using testing::MakeImage;
using testing::MakeImage565;
using testing::Rgba;

TEST(AutoDepthTest, PicksTheSmallestAllowedDepthThatHoldsTheSource) {
  struct Case { const char* extension; int32_t source; int32_t expected; };
  // Examples from the table: jpg turns 32 bits into 24 and raises 4 bits to 8, while exr always
  // gives 96. An unknown extension gives 0.
  const std::vector<Case> cases = {
      {"jpg", 32, 24}, {"jpg", 4, 8},    {"png", 24, 24}, {"png", 1, 1},    {"png", 4, 4},
      {"png", 32, 32}, {"tiff", 8, 8},   {"exr", 1, 96},  {"exr", 32, 96},  {"gif", 32, 8},
      {"pbm", 24, 1},  {"ico", 16, 16},  {"tga", 1, 8},   {"ppm", 32, 48},  {"jxr", 64, 96},
      {"dds", 8, 32},  {"pcx", 32, 24},  {"nope", 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutoDepth(c.extension, c.source), c.expected) << c.extension << " " << c.source;
  }
}

class ConvertDepthTest : public ::testing::Test {
 protected:
  ConvertDepthTest() { ResetSettings(settings_, true); }

  // Runs the step as for an image decoded at `sourceDepth` bits into `extension`
  // with the depth setting `depth` (0 is automatic).
  ImageHandle Convert(ImageHandle image, std::string extension, int32_t depth,
                      int32_t sourceDepth = 0) {
    // `sourceDepth` stands for the decoded depth, which may differ from the bitmap's depth after
    // earlier steps changed it.
    if (depth == 0) depth = AutoDepth(extension, sourceDepth ? sourceDepth : static_cast<int32_t>(image.bpp()));
    depth_ = depth;
    return DepthStep::Apply(std::move(image), {}, testing::ContextFor(0, 0, extension, depth));
  }

  static bool Is565(FIBITMAP* bitmap) {
    // A 16-bit image counts as 5-6-5 when its green mask is the six-bit one; otherwise it is taken
    // as 5-5-5.
    return FreeImage_GetGreenMask(bitmap) == FI16_565_GREEN_MASK;
  }

  Settings settings_;
  int32_t depth_ = 0;  // the depth the last conversion chose
};

TEST_F(ConvertDepthTest, EveryDepthOfTheTableGivesItsKindOfImage) {
  struct Case {
    const char* extension;
    int32_t depth;
    unsigned sourceBpp;
    unsigned bpp;
    FREE_IMAGE_TYPE type;
    FREE_IMAGE_COLOR_TYPE colorType;
  };
  const std::vector<Case> cases = {
      {"pbm", 1, 24, 1, FIT_BITMAP, FIC_MINISBLACK},
      {"bmp", 4, 24, 4, FIT_BITMAP, FIC_PALETTE},
      {"jpg", 8, 24, 8, FIT_BITMAP, FIC_MINISBLACK},
      {"jxr", 8, 32, 8, FIT_BITMAP, FIC_MINISBLACK},
      {"gif", 8, 32, 8, FIT_BITMAP, FIC_PALETTE},
      {"bmp", 8, 4, 8, FIT_BITMAP, FIC_PALETTE},
      {"tga", 8, 24, 8, FIT_BITMAP, FIC_PALETTE},
      {"ico", 16, 24, 16, FIT_BITMAP, FIC_RGB},
      {"bmp", 24, 8, 24, FIT_BITMAP, FIC_RGB},
      {"png", 32, 24, 32, FIT_BITMAP, FIC_RGB},
      {"png", 48, 24, 48, FIT_RGB16, FIC_RGB},
      {"exr", 96, 32, 96, FIT_RGBF, FIC_RGB},
  };
  for (const Case& c : cases) {
    ImageHandle image = MakeImage(8, 4, c.sourceBpp, Rgba{200, 40, 40, 255});
    ImageHandle result = Convert(std::move(image), c.extension, c.depth);
    ASSERT_TRUE(result) << c.extension << " " << c.depth;
    EXPECT_EQ(result.bpp(), c.bpp) << c.extension << " " << c.depth;
    EXPECT_EQ(FreeImage_GetImageType(result.get()), c.type) << c.extension << " " << c.depth;
    EXPECT_EQ(FreeImage_GetColorType(result.get()), c.colorType) << c.extension << " " << c.depth;
    EXPECT_EQ(depth_, c.depth);
  }
}

TEST_F(ConvertDepthTest, SixteenBitsAre555ForIcoAndTgaAnd565Otherwise) {
  struct Case { const char* extension; bool rgb565; };
  for (const Case c : {Case{"ico", false}, Case{"tga", false}, Case{"bmp", true}, Case{"jxr", true}}) {
    std::vector<ImageHandle> sources;
    sources.push_back(MakeImage(4, 2, 24, Rgba{255, 0, 0, 255}));
    sources.push_back(MakeImage(4, 2, 32, Rgba{255, 0, 0, 255}));
    sources.push_back(MakeImage(4, 2, 16, Rgba{255, 0, 0, 255}));  // 5-5-5
    sources.push_back(MakeImage565(4, 2, Rgba{255, 0, 0, 255}));
    // The fifth source is the 24-bit one widened to 48 bits.
    sources.push_back(ImageHandle(FreeImage_ConvertToRGB16(sources[0].get())));
    for (ImageHandle& source : sources) {
      const unsigned sourceBpp = source.bpp();
      ImageHandle result = Convert(std::move(source), c.extension, 16);
      ASSERT_EQ(result.bpp(), 16u) << c.extension << " from " << sourceBpp;
      EXPECT_EQ(Is565(result.get()), c.rgb565) << c.extension << " from " << sourceBpp;
      // Pure red survives every path exactly, in both 5-5-5 and 5-6-5.
      EXPECT_EQ(GetPixel(result.get(), 1, 1), (Rgba{255, 0, 0, 255})) << c.extension;
    }
  }
}

TEST_F(ConvertDepthTest, QuantisingToEightBitsKeepsFewColoursExactly) {
  ImageHandle image = MakeImage(8, 8, 32, Rgba{255, 0, 0, 255});
  testing::SetPixel(image.get(), 1, 1, Rgba{0, 128, 255, 255});
  testing::SetPixel(image.get(), 2, 2, Rgba{10, 20, 30, 255});
  // With only three colours, quantising to a palette keeps each colour exactly.
  ImageHandle result = Convert(std::move(image), "gif", 0, 32);
  ASSERT_EQ(result.bpp(), 8u);
  EXPECT_EQ(depth_, 8);
  EXPECT_EQ(GetPixel(result.get(), 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GetPixel(result.get(), 1, 1), (Rgba{0, 128, 255, 255}));
  EXPECT_EQ(GetPixel(result.get(), 2, 2), (Rgba{10, 20, 30, 255}));
}

TEST_F(ConvertDepthTest, ImagesAtTheirDepthPassUnchanged) {
  struct Case { const char* extension; int32_t depth; unsigned bpp; };
  for (const Case c : {Case{"png", 0, 1}, Case{"bmp", 24, 24}, Case{"png", 0, 32},
                       Case{"tga", 8, 8}}) {
    ImageHandle image = MakeImage(8, 2, c.bpp);
    FIBITMAP* original = image.get();
    // An image that already has the target depth is returned as the same bitmap, without a copy.
    EXPECT_EQ(Convert(std::move(image), c.extension, c.depth).get(), original) << c.extension;
  }
  ImageHandle rgb555 = MakeImage(8, 2, 16);
  FIBITMAP* original = rgb555.get();
  // A 5-5-5 image is already what ico takes at 16 bits, so it passes unchanged.
  EXPECT_EQ(Convert(std::move(rgb555), "ico", 16).get(), original);
}

TEST_F(ConvertDepthTest, AutomaticDepthFollowsEachImagesSourceDepth) {
  // Steps before this one may have changed the image; the decoded depth decides.
  ImageHandle first = Convert(MakeImage(8, 2, 24), "png", 0, 4);
  EXPECT_EQ(first.bpp(), 4u);
  EXPECT_EQ(depth_, 4);
  ImageHandle second = Convert(MakeImage(8, 2, 24), "png", 0, 32);
  EXPECT_EQ(second.bpp(), 32u);
  EXPECT_EQ(depth_, 32);

  // A fixed depth ignores the decoded depth.
  ImageHandle fixed = Convert(MakeImage(8, 2, 32), "bmp", 24, 4);
  EXPECT_EQ(fixed.bpp(), 24u);
  EXPECT_EQ(depth_, 24);
}

TEST_F(ConvertDepthTest, DepthsWithoutAConversionAndEmptyImagesGiveNoImage) {
  for (const int32_t depth : {2, 7, 64, -8}) {
    EXPECT_FALSE(Convert(MakeImage(8, 2, 24), "bmp", depth)) << depth;
  }
  EXPECT_FALSE(Convert(ImageHandle(), "jpg", 0, 32));
  // The jpg table maps 32 bits to 24, and that is recorded before the empty image is rejected.
  EXPECT_EQ(depth_, 24);  // the depth is chosen even for a missing image
}

}  // namespace
}  // namespace tolvane
