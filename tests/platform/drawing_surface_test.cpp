/*
 * Checks DrawingSurface, an RGBA drawing buffer that is read back one row at a time. Each pixel
 * comes back as four bytes in blue, green, red, alpha order, with straight rather than
 * premultiplied colour. The tests cover the size limits, fills, exact rectangles, anti-aliased
 * polygons and drawing one surface onto another at a constant opacity.
 */
#include "platform/drawing_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tolvane {
namespace {

struct Pixel {
  int blue, green, red, alpha;
};

// ReadRow fills Width()*4 bytes, and x picks a 4-byte pixel within that row.
Pixel PixelAt(const DrawingSurface& surface, int x, int y) {
  std::vector<uint8_t> row(static_cast<size_t>(surface.Width()) * 4);
  surface.ReadRow(y, row);
  const uint8_t* p = row.data() + static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(DrawingSurfaceTest, RefusesEmptyAndOversizedSurfaces) {
  // Sides of zero or below are refused. kMaxSide by kMaxSide is refused while kMaxSide by 1 is
  // accepted, so the area is limited as well as each side.
  EXPECT_FALSE(DrawingSurface::Create(0, 10));
  EXPECT_FALSE(DrawingSurface::Create(10, -1));
  EXPECT_FALSE(DrawingSurface::Create(DrawingSurface::kMaxSide + 1, 1));
  EXPECT_FALSE(DrawingSurface::Create(DrawingSurface::kMaxSide, DrawingSurface::kMaxSide));
  EXPECT_TRUE(DrawingSurface::Create(DrawingSurface::kMaxSide, 1));
}

TEST(DrawingSurfaceTest, StartsTransparentAndReadsStraightColour) {
  auto surface = DrawingSurface::Create(8, 4);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->Width(), 8);
  EXPECT_EQ(surface->Height(), 4);
  const Pixel empty = PixelAt(*surface, 7, 3);
  EXPECT_EQ(empty.alpha, 0);

  // Half-transparent orange comes back with its own colour, not multiplied by alpha.
  surface->Fill({255, 128, 0, 128});
  const Pixel filled = PixelAt(*surface, 3, 2);
  EXPECT_EQ(filled.red, 255);
  EXPECT_NEAR(filled.green, 128, 1);
  EXPECT_EQ(filled.blue, 0);
  EXPECT_EQ(filled.alpha, 128);
}

TEST(DrawingSurfaceTest, FillsRectanglesOnPixelEdgesExactly) {
  auto surface = DrawingSurface::Create(10, 10);
  ASSERT_TRUE(surface);
  // Covers x 2 to 5 and y 3 to 7, a 4 by 5 block; the neighbouring pixels checked stay
  // transparent.
  surface->FillRectangle(2, 3, 4, 5, {0, 0, 255, 255});
  EXPECT_EQ(PixelAt(*surface, 2, 3).blue, 255);
  EXPECT_EQ(PixelAt(*surface, 5, 7).alpha, 255);
  EXPECT_EQ(PixelAt(*surface, 1, 3).alpha, 0);
  EXPECT_EQ(PixelAt(*surface, 6, 3).alpha, 0);
  EXPECT_EQ(PixelAt(*surface, 2, 8).alpha, 0);
}

TEST(DrawingSurfaceTest, PolygonEdgesAreAntiAliased) {
  auto surface = DrawingSurface::Create(10, 10);
  ASSERT_TRUE(surface);
  // The triangle's long edge is the line x+y=10, which runs through the corners (4,6) and (5,5) of
  // pixel (4,5) and so covers half of it.
  const std::array<PointF, 3> triangle{{{0, 0}, {10, 0}, {0, 10}}};
  surface->FillPolygon(triangle, {0, 255, 0, 255});
  EXPECT_EQ(PixelAt(*surface, 2, 2).alpha, 255);
  EXPECT_EQ(PixelAt(*surface, 8, 8).alpha, 0);
  // A pixel cut in half by the diagonal is half covered.
  EXPECT_NEAR(PixelAt(*surface, 4, 5).alpha, 128, 8);
  // Coverage lowers only alpha; the straight colour stays full green.
  EXPECT_EQ(PixelAt(*surface, 4, 5).green, 255);
}

TEST(DrawingSurfaceTest, DrawsOneSurfaceOntoAnotherWithConstantOpacity) {
  auto source = DrawingSurface::Create(4, 4);
  auto target = DrawingSurface::Create(6, 6);
  ASSERT_TRUE(source && target);
  source->Fill({200, 100, 50, 255});
  // Placed at (2,2) at opacity 128. The alpha inside is about 128 while the colour stays the
  // source's, and (1,1) lies outside and stays empty.
  target->DrawSurface(*source, 2, 2, 128);
  const Pixel inside = PixelAt(*target, 3, 3);
  EXPECT_NEAR(inside.alpha, 128, 1);
  EXPECT_NEAR(inside.red, 200, 2);
  EXPECT_NEAR(inside.green, 100, 2);
  EXPECT_NEAR(inside.blue, 50, 2);
  EXPECT_EQ(PixelAt(*target, 1, 1).alpha, 0);

  // Over an opaque surface the colours mix at about half strength.
  target->Fill({0, 0, 0, 255});
  target->DrawSurface(*source, 0, 0, 128);
  const Pixel mixed = PixelAt(*target, 1, 1);
  EXPECT_EQ(mixed.alpha, 255);
  // Over opaque black, red comes to about 200*128/255, roughly 100. (5,5) lies outside the 4 by 4
  // source at the origin and stays black.
  EXPECT_NEAR(mixed.red, 100, 2);
  EXPECT_EQ(PixelAt(*target, 5, 5).red, 0);
}

}  // namespace
}  // namespace tolvane
