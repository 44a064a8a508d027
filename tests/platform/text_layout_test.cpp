/*
 * Tests TextLine measuring and DrawingSurface::DrawText. Raster lines have whole-pixel sizes and
 * only fully covered or empty pixels, while Vector lines are anti-aliased. Overlong lines are
 * capped at kMaxLineExtent, and Replace writes the text's colour and alpha without mixing them
 * with the background. The fixture loads DejaVu Sans at 24 px. DrawnAlphas draws "Hamburgefonts"
 * with a margin and collects the alpha of every pixel.
 */
#include "platform/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawing_surface.h"
#include "platform/font_face.h"

namespace tolvane {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // The face is dereferenced unchecked, so every test needs DejaVu Sans installed.
  FontFace face = *LoadFontFace({"DejaVu Sans", 24});

  // Alpha values of every pixel after drawing `text` in opaque white.
  std::vector<int> DrawnAlphas(TextRendering rendering, Compositing compositing) {
    return DrawnAlphas(face, rendering, compositing);
  }
  std::vector<int> DrawnAlphas(const FontFace& font, TextRendering rendering,
                               Compositing compositing) {
    auto line = TextLine::Create(font, "Hamburgefonts", rendering);
    // The line's size plus 4 gives the text drawn at (2, 2) a 2 px margin on every side.
    auto surface = DrawingSurface::Create(static_cast<int>(line->Width()) + 4,
                                          static_cast<int>(line->Height()) + 4);
    surface->DrawText(*line, 2, 2, {255, 255, 255, 255}, compositing);
    std::vector<int> alphas;
    std::vector<uint8_t> row(static_cast<size_t>(surface->Width()) * 4);
    for (int y = 0; y < surface->Height(); ++y) {
      surface->ReadRow(y, row);
      // Pixels are 4 bytes each, and byte 3 holds the alpha.
      for (int x = 0; x < surface->Width(); ++x) alphas.push_back(row[x * 4 + 3]);
    }
    return alphas;
  }
};

TEST_F(TextLayoutTest, RasterMetricsAreWholePixelsAndGrowWithTheText) {
  auto shortLine = TextLine::Create(face, "Hi", TextRendering::Raster);
  auto longLine = TextLine::Create(face, "Hi there", TextRendering::Raster);
  ASSERT_TRUE(shortLine && longLine);
  EXPECT_GT(shortLine->Width(), 0);
  EXPECT_GT(longLine->Width(), shortLine->Width());
  // A width equals its int cast only when it is whole: 41.0 passes, but 41.5 would not.
  EXPECT_EQ(shortLine->Width(), static_cast<int>(shortLine->Width()));
  EXPECT_EQ(shortLine->Height(), static_cast<int>(shortLine->Height()));
  // The line height belongs to the font, not to the letters.
  EXPECT_EQ(shortLine->Height(), longLine->Height());
  // The line is at least as high as the 24 px asked for.
  EXPECT_GE(shortLine->Height(), 24);
}

TEST_F(TextLayoutTest, EmptyAndInvalidTextsAreMeasurable) {
  auto empty = TextLine::Create(face, "", TextRendering::Vector);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Width(), 0);
  // The bytes 0xFF and 0xFE never occur in UTF-8, yet the line is still made and has a positive
  // width.
  auto invalid = TextLine::Create(face, std::string("a\xff\xfe" "b", 4), TextRendering::Raster);
  ASSERT_TRUE(invalid);
  EXPECT_GT(invalid->Width(), 0);
}

TEST_F(TextLayoutTest, OverlongLinesAreCutBeforeTheirExtentOverflows) {
  FontFace huge = *LoadFontFace({"DejaVu Sans", FontFace::kMaxPixelSize});
  // 100000 W's at the largest size would overflow, so the line is cut to a positive width no
  // greater than kMaxLineExtent.
  auto line = TextLine::Create(huge, std::string(100000, 'W'), TextRendering::Raster);
  ASSERT_TRUE(line);
  EXPECT_GT(line->Width(), 0);
  EXPECT_LE(line->Width(), TextLine::kMaxLineExtent);
}

// Underline and strike-out bars included.
TEST_F(TextLayoutTest, RasterTextHasNoPartlyCoveredPixels) {
  // Both a fractional size and the four style flags are tried.
  const FontFace decorated = *LoadFontFace({"DejaVu Sans", 23.5, true, true, true, true});
  const FontFace* fonts[] = {&face, &decorated};
  for (const FontFace* font : fonts) {
    const std::vector<int> alphas = DrawnAlphas(*font, TextRendering::Raster, Compositing::Replace);
    int inked = 0;
    for (int alpha : alphas) {
      EXPECT_TRUE(alpha == 0 || alpha == 255) << alpha;
      inked += alpha == 255;
    }
    // More than 50 fully inked pixels show that something was drawn, so all-zero alphas cannot
    // pass.
    EXPECT_GT(inked, 50);
  }
}

TEST_F(TextLayoutTest, VectorTextIsAntiAliased) {
  const std::vector<int> alphas = DrawnAlphas(TextRendering::Vector, Compositing::Blend);
  int partial = 0;
  for (int alpha : alphas) partial += alpha > 0 && alpha < 255;
  // More than 20 pixels lie strictly between 0 and 255.
  EXPECT_GT(partial, 20);
}

TEST_F(TextLayoutTest, ReplacingWritesTheTextAlphaOverABackground) {
  auto line = TextLine::Create(face, "I", TextRendering::Raster);
  auto surface = DrawingSurface::Create(static_cast<int>(line->Width()),
                                        static_cast<int>(line->Height()));
  // In a read row, a colour's first component lands in byte 2 and its third in byte 0. So this
  // blue fill reads as byte 0 = 255 and byte 2 = 0, with alpha 200.
  surface->Fill({0, 0, 255, 200});
  surface->DrawText(*line, 0, 0, {255, 0, 0, 60}, Compositing::Replace);
  std::vector<uint8_t> row(static_cast<size_t>(surface->Width()) * 4);
  int text = 0, background = 0;
  for (int y = 0; y < surface->Height(); ++y) {
    surface->ReadRow(y, row);
    for (int x = 0; x < surface->Width(); ++x) {
      const uint8_t* p = &row[x * 4];
      // Each pixel must be either text, with alpha 60, or untouched background, with alpha 200;
      // any other pixel is a mix that Replace must not make.
      if (p[3] == 60 && p[2] > 250 && p[0] == 0) ++text;
      else if (p[3] == 200 && p[0] == 255 && p[2] == 0) ++background;
      else ADD_FAILURE() << "mixed pixel at " << x << "," << y;
    }
  }
  EXPECT_GT(text, 0);
  EXPECT_GT(background, 0);
}

}  // namespace
}  // namespace tolvane
