/*
 * Frames an image by drawing four coloured bands on a transparent surface, flattening that surface
 * onto a second one at the frame opacity, and compositing the result over the image.
 * FrameBandWidths fits the set widths to the size before drawing, From turns the setting text into
 * colours and an opacity, and Apply sizes its surfaces from the step context rather than from the
 * image. Each failure after the depth conversion returns the 24-bit image without a frame.
 */
#include "engine/steps/apply_frame.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/steps/surface_bitmap.h"
#include "platform/drawing_surface.h"
#include "settings/setting_table.h"

namespace tolvane {
namespace {

// Bands are drawn fully opaque and the frame opacity is applied once to the whole layer, so where
// the corner squares and trapezoids overlap the frame is no denser than elsewhere.
Rgba Opaque(Rgb color) { return {color.red, color.green, color.blue, 255}; }

// The bands in full opacity on a transparent layer. The corner squares go first, so
// that no background shows through along the anti-aliased diagonals where two bands meet.
std::optional<DrawingSurface> DrawBands(const FrameStep::Options& frame, int width, int height) {
  auto layer = DrawingSurface::Create(width, height);
  if (!layer) return std::nullopt;
  // Widths here already lie within 0 to the width or height.
  const FrameBands bands = FrameBandWidths(frame, width, height);
  const double w = width, h = height;
  const double l = bands.left, r = bands.right, t = bands.top, b = bands.bottom;
  const Rgba top = Opaque(frame.topColor);
  const Rgba right = Opaque(frame.rightColor);
  const Rgba bottom = Opaque(frame.bottomColor);
  const Rgba left = Opaque(frame.leftColor);

  // Each corner square takes the colour of the band that runs clockwise into it: top-left is top,
  // top-right is right, bottom-right is bottom, bottom-left is left.
  layer->FillRectangle(0, 0, l, t, top);
  layer->FillRectangle(w - r, 0, r, t, right);
  layer->FillRectangle(w - r, h - b, r, b, bottom);
  layer->FillRectangle(0, h - b, l, b, left);

  // Each band is a trapezoid from its outer edge to the inner rectangle; on a 100×80 image with
  // all widths 10, the top band runs (0,0), (100,0), (90,10), (10,10).
  const std::array<PointF, 4> topBand{{{0, 0}, {w, 0}, {w - r, t}, {l, t}}};
  const std::array<PointF, 4> rightBand{{{w, 0}, {w, h}, {w - r, h - b}, {w - r, t}}};
  const std::array<PointF, 4> bottomBand{{{w, h}, {0, h}, {l, h - b}, {w - r, h - b}}};
  const std::array<PointF, 4> leftBand{{{0, h}, {0, 0}, {l, t}, {l, h - b}}};
  layer->FillPolygon(topBand, top);
  layer->FillPolygon(rightBand, right);
  layer->FillPolygon(bottomBand, bottom);
  layer->FillPolygon(leftBand, left);
  return layer;
}

}  // namespace

FrameBands FrameBandWidths(const FrameStep::Options& frame, int width, int height) {
  // std::max(limit, 0) keeps the upper bound from dropping below the lower one, which std::clamp
  // does not allow, when a negative size is passed.
  const auto clampTo = [](int32_t value, int limit) {
    return std::clamp<int32_t>(value, 0, std::max(limit, 0));
  };
  // Example: left 150 on a 100-pixel-wide image gives 100, and -5 gives 0. Left and right are
  // fitted separately, so together they can exceed the width.
  return {clampTo(frame.left, width), clampTo(frame.right, width), clampTo(frame.top, height),
          clampTo(frame.bottom, height)};
}

FrameStep::Options FrameStep::From(const Settings& s) {
  // Clamped before narrowing, so 300 gives 255 and -1 gives 0 instead of wrapping.
  const auto opacity = static_cast<uint8_t>(std::clamp<int32_t>(s.solidOpacity, 0, 255));
  // An unknown Do Frame code means no frame.
  return {.kind = CodeAs<FrameKind>(SettingRow("Frame", "Do Frame"), s.doFrame).value_or(FrameKind::None),
          .left = s.solidLeft,
          .right = s.solidRight,
          .top = s.solidTop,
          .bottom = s.solidBottom,
          .leftColor = ColorFromText(s.solidLeftColor),
          .rightColor = ColorFromText(s.solidRightColor),
          .topColor = ColorFromText(s.solidTopColor),
          .bottomColor = ColorFromText(s.solidBottomColor),
          .opacity = opacity};
}

PlanProblem FrameStep::Plan(const Settings& s, const Options& frame, const PlanEcho& echo) {
  echo.KeywordLine("Frame: ", "Frame", "Do Frame");
  // Widths, colours and opacity are echoed only for a solid frame, and none of them is checked.
  if (frame.kind != FrameKind::Solid) return PlanProblem::None;
  echo.Number("Frame left: ", s.solidLeft);
  echo.Number("Frame right: ", s.solidRight);
  echo.Number("Frame top: ", s.solidTop);
  echo.Number("Frame bottom: ", s.solidBottom);
  echo.Line("Frame left color: ", s.solidLeftColor);
  echo.Line("Frame right color: ", s.solidRightColor);
  echo.Line("Frame top color: ", s.solidTopColor);
  echo.Line("Frame bottom color: ", s.solidBottomColor);
  echo.Number("Frame opacity: ", s.solidOpacity);
  return PlanProblem::None;
}

ImageHandle FrameStep::Apply(ImageHandle image, const Options& frame, const StepContext& context) {
  if (frame.kind == FrameKind::None || !image) return image;
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp == 24; });
  if (!image) return image;
  const int width = context.outputWidth;
  const int height = context.outputHeight;

  std::optional<DrawingSurface> bands = DrawBands(frame, width, height);
  if (!bands) return image;
  // Drawing the opaque band layer once onto this surface at frame.opacity makes every band pixel,
  // overlaps included, equally translucent.
  auto layer = DrawingSurface::Create(width, height);
  if (!layer) return image;
  layer->DrawSurface(*bands, 0, 0, frame.opacity);
  // The band layer is released before the bitmap copy and the composite, so it is not held through
  // them.
  bands.reset();

  ImageHandle front = BitmapFromSurface(*layer);
  if (!front) return image;
  // FALSE means no application background colour: the image itself is the background, and the
  // alpha of the front layer decides how much of each band shows.
  FIBITMAP* framed = FreeImage_Composite(front.get(), FALSE, nullptr, image.get());
  // A failed composite leaves the image as it was rather than losing it.
  if (!framed) return image;
  return Replaced(std::move(image), framed);
}

}  // namespace tolvane
