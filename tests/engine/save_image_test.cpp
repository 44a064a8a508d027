/*
 * Checks how messages from the image libraries reach a file's result when an image is written. A
 * refused save must carry FreeImage's own words both in its reason and in the message capture
 * around it. The warnings that libtiff gives while writing must land in the rendered file's
 * library messages. In both cases standard error, captured around the call, must stay empty.
 */
#include "engine/writers/save_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/conversion_plan.h"
#include "engine/core/library_messages.h"
#include "engine/run/render_file.h"
#include "support/icon_writer.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

TEST(SaveImage, WhatFreeImageSaysOfARefusedImageIsPartOfTheReason) {
  testing::TempDir dir;
  Settings settings;
  ResetSettings(settings, true);
  const Encoding gif{.format = FindOutputFormat("gif")};
  TempFile file = TempFile::InMemory("icon.ico");
  ::testing::internal::CaptureStderr();
  // Opened around the save, this capture must end up holding the same FreeImage message that the
  // reason quotes.
  LibraryMessageCapture outer;
  // The bit-depth step never hands GIF 32 bits; FreeImage's writer says why it refuses.
  const Outcome saved = SaveImage(testing::MakeImage(4, 4, 32), gif, file);
  EXPECT_FALSE(saved);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(saved.reason(),
            "the gif writer refused the image (4x4, 32 bits): FreeImage (GIF): Only 1, 4, or 8 "
            "bpp images supported");
  // The capture of the file's render, which feeds the debug lines, has them too.
  EXPECT_EQ(outer.Joined(), "FreeImage (GIF): Only 1, 4, or 8 bpp images supported");
}

TEST(SaveImage, LibraryWarningsOfAWrittenFileGoToItsDebugLinesNotToStandardError) {
  testing::TempDir dir;
  // The icon has two entries, the second 32 × 32, so the render writes two images and libtiff
  // warns once for each.
  testing::WriteFile(dir / "in/icon.ico", testing::IconOf({{}, {.width = 32, .height = 32}}));
  Settings settings;
  ResetSettings(settings, true);
  settings.tiffCompression = 4;  // DEFLATE, which libtiff warns about on every file
  const std::shared_ptr<const ConversionPlan> plan =
      PlanConversion(settings, {.outputFolder = dir.path(), .outputExtension = "tiff"}).plan;
  ASSERT_TRUE(plan);
  ::testing::internal::CaptureStderr();
  const RenderedFile rendered = RenderFile(*plan, {.entry = {dir / "in/icon.ico", ""}});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(rendered.failure.empty()) << rendered.failure;
  EXPECT_EQ(rendered.images.size(), 2u);
  // There are two identical lines, one for each written image, so a repeated warning is kept each
  // time rather than merged.
  EXPECT_EQ(rendered.libraryMessages,
            std::vector<std::string>(2, "libtiff warning: TIFFWriteDirectorySec: Creating TIFF "
                                        "with legacy Deflate codec identifier, "
                                        "COMPRESSION_ADOBE_DEFLATE is more widely supported"));
}

}  // namespace
}  // namespace tolvane
