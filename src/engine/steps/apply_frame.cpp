#include "engine/steps/apply_frame.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/steps/surface_bitmap.h"
#include "platform/drawing_surface.h"

namespace tolvane {
namespace {

Rgba Opaque(Rgb color) { return {color.red, color.green, color.blue, 255}; }

// The bands in full opacity on a transparent layer. The corner squares go first, so
// that no background shows through along the anti-aliased diagonals where two bands meet.
std::optional<DrawingSurface> DrawBands(const FrameOptions& frame, int width, int height) {
  auto layer = DrawingSurface::Create(width, height);
  if (!layer) return std::nullopt;
  const FrameBands bands = FrameBandWidths(frame, width, height);
  const double w = width, h = height;
  const double l = bands.left, r = bands.right, t = bands.top, b = bands.bottom;
  const Rgba top = Opaque(frame.topColor);
  const Rgba right = Opaque(frame.rightColor);
  const Rgba bottom = Opaque(frame.bottomColor);
  const Rgba left = Opaque(frame.leftColor);

  layer->FillRectangle(0, 0, l, t, top);
  layer->FillRectangle(w - r, 0, r, t, right);
  layer->FillRectangle(w - r, h - b, r, b, bottom);
  layer->FillRectangle(0, h - b, l, b, left);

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

FrameBands FrameBandWidths(const FrameOptions& frame, int width, int height) {
  const auto clampTo = [](int32_t value, int limit) {
    return std::clamp<int32_t>(value, 0, std::max(limit, 0));
  };
  return {clampTo(frame.left, width), clampTo(frame.right, width), clampTo(frame.top, height),
          clampTo(frame.bottom, height)};
}

ImageHandle ApplyFrame(ImageHandle image, const FrameOptions& frame, int width, int height) {
  if (frame.kind == FrameKind::None || !image) return image;
  if (image.bpp() != 24) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }

  std::optional<DrawingSurface> bands = DrawBands(frame, width, height);
  if (!bands) return image;
  auto layer = DrawingSurface::Create(width, height);
  if (!layer) return image;
  layer->DrawSurface(*bands, 0, 0, frame.opacity);
  bands.reset();

  ImageHandle front = BitmapFromSurface(*layer);
  if (!front) return image;
  FIBITMAP* framed = FreeImage_Composite(front.get(), FALSE, nullptr, image.get());
  // A failed composite leaves the image as it was rather than losing it.
  if (!framed) return image;
  return Replaced(std::move(image), framed);
}

}  // namespace tolvane
