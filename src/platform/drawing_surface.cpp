/*
 * Wraps a Cairo ARGB32 image surface and its drawing context behind DrawingSurface. Create checks
 * the size, makes both objects and hands them to the private constructor. The drawing calls set a
 * source colour and fill or paint through the shared context; where a call changes the operator or
 * antialias, it restores them afterwards. ReadRow flushes pending drawing and converts Cairo's
 * premultiplied pixels back to straight BGRA.
 */
#include "platform/drawing_surface.h"

#include <algorithm>

#include "platform/drawing_internals.h"

namespace tolvane {
namespace {

void SetSource(cairo_t* context, Rgba color) {
  cairo_set_source_rgba(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                        color.alpha / 255.0);
}

// Cairo keeps colour multiplied by alpha; the rest of the program keeps it straight.
uint8_t Unpremultiply(uint32_t component, uint32_t alpha) {
  // Rounds to nearest and caps at 255: component 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  // Callers must not pass alpha 0.
  return static_cast<uint8_t>(std::min<uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

}  // namespace

DrawingSurface::DrawingSurface(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DrawingSurface::DrawingSurface(DrawingSurface&& other) noexcept = default;
DrawingSurface& DrawingSurface::operator=(DrawingSurface&& other) noexcept = default;
DrawingSurface::~DrawingSurface() = default;

std::optional<DrawingSurface> DrawingSurface::Create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  if (int64_t{width} * height > kMaxPixels) return std::nullopt;
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Cairo reports a failed creation as a surface in an error state rather than null, so its status
  // has to be checked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  CairoContextPtr context(cairo_create(surface.get()));
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->surface = std::move(surface);
  impl->context = std::move(context);
  return DrawingSurface(std::move(impl));
}

int DrawingSurface::Width() const { return cairo_image_surface_get_width(impl_->surface.get()); }

int DrawingSurface::Height() const {
  return cairo_image_surface_get_height(impl_->surface.get());
}

void DrawingSurface::Fill(Rgba color) {
  cairo_t* context = impl_->context.get();
  cairo_save(context);
  // The source operator writes colour and alpha as given instead of blending; save and restore
  // keep it from reaching later drawing.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  SetSource(context, color);
  cairo_paint(context);
  cairo_restore(context);
}

void DrawingSurface::FillRectangle(double x, double y, double width, double height,
                                   Rgba color) {
  if (width <= 0 || height <= 0) return;
  cairo_t* context = impl_->context.get();
  // Clears any path left in the shared context, so only this shape is filled.
  cairo_new_path(context);
  cairo_rectangle(context, x, y, width, height);
  SetSource(context, color);
  cairo_fill(context);
}

void DrawingSurface::FillPolygon(std::span<const PointF> corners, Rgba color) {
  if (corners.size() < 3) return;
  cairo_t* context = impl_->context.get();
  cairo_new_path(context);
  cairo_move_to(context, corners[0].x, corners[0].y);
  for (const PointF& corner : corners.subspan(1)) cairo_line_to(context, corner.x, corner.y);
  cairo_close_path(context);
  SetSource(context, color);
  cairo_fill(context);
}

void DrawingSurface::DrawSurface(const DrawingSurface& source, double x, double y,
                                 uint8_t opacity) {
  cairo_t* context = impl_->context.get();
  // Pending drawing on the source is flushed before it is read as a pattern.
  cairo_surface_flush(source.impl_->surface.get());
  cairo_save(context);
  cairo_set_source_surface(context, source.impl_->surface.get(), x, y);
  cairo_paint_with_alpha(context, opacity / 255.0);
  cairo_restore(context);
}

void DrawingSurface::DrawText(const TextLine& line, double x, double y, Rgba color,
                              Compositing compositing) {
  cairo_t* context = impl_->context.get();
  cairo_save(context);
  // Replacing is bounded by the glyph coverage: pixels outside the glyphs stay as
  // they are, covered ones take the colour and alpha as given.
  cairo_set_operator(context, compositing == Compositing::Replace ? CAIRO_OPERATOR_SOURCE
                                                                  : CAIRO_OPERATOR_OVER);
  // Underline and strike-out bars are filled as shapes: keep them as crisp as the glyphs.
  cairo_set_antialias(context, line.impl_->rendering == TextRendering::Raster
                                   ? CAIRO_ANTIALIAS_NONE
                                   : CAIRO_ANTIALIAS_GRAY);
  SetSource(context, color);
  cairo_move_to(context, x, y);
  pango_cairo_show_layout(context, line.impl_->layout.get());
  cairo_restore(context);
}

void DrawingSurface::ReadRow(int row, std::span<uint8_t> bgra) const {
  cairo_surface_t* surface = impl_->surface.get();
  cairo_surface_flush(surface);
  const int width = Width();
  // An out-of-range row or a buffer that is too short leaves `bgra` untouched.
  if (row < 0 || row >= Height() || bgra.size() < static_cast<size_t>(width) * 4) return;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are found through Cairo's stride, which can exceed Width() × 4.
  const auto* pixels = reinterpret_cast<const uint32_t*>(
      data + static_cast<size_t>(row) * cairo_image_surface_get_stride(surface));
  for (int x = 0; x < width; ++x) {
    const uint32_t pixel = pixels[x];
    // An ARGB32 pixel is a native 32-bit word with alpha in the top byte, then red, green and
    // blue, so writing the low byte first gives BGRA order.
    const uint32_t alpha = pixel >> 24;
    uint8_t* out = bgra.data() + static_cast<size_t>(x) * 4;
    // A fully transparent pixel becomes all zeros, which also keeps Unpremultiply from dividing by
    // zero.
    if (alpha == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      continue;
    }
    out[0] = Unpremultiply(pixel & 0xFF, alpha);
    out[1] = Unpremultiply((pixel >> 8) & 0xFF, alpha);
    out[2] = Unpremultiply((pixel >> 16) & 0xFF, alpha);
    out[3] = static_cast<uint8_t>(alpha);
  }
}

}  // namespace tolvane
