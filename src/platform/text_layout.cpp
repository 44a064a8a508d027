/*
 * Builds one Pango layout per TextLine from a fresh context with Cairo font options for raster or
 * vector output, the face's font description, underline or strike-out attributes, and the text
 * made valid UTF-8 and cut to a safe length. Create measures the logical extents once and stores
 * them with the context and layout in Impl. Width and Height only read those stored values, and
 * DrawingSurface, as a friend, draws from that layout.
 */
#include "platform/text_layout.h"

#include <algorithm>
#include <string>

#include "platform/drawing_internals.h"

namespace tolvane {
namespace {

// These are deleters for unique_ptr, so each library object made here is released on every return
// path.
struct FontOptionsRelease {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct AttrListRelease {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct GFreeRelease {
  void operator()(gchar* text) const { g_free(text); }
};

// Raster text snaps glyphs and advances to whole pixels and draws them without
// anti-aliasing; vector text keeps outlines smooth and advances fractional.
PangoContextPtr MakeContext(TextRendering rendering) {
  PangoContextPtr context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  if (!context) return nullptr;
  std::unique_ptr<cairo_font_options_t, FontOptionsRelease> options(cairo_font_options_create());
  if (rendering == TextRendering::Raster) {
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
  } else {
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  }
  pango_cairo_context_set_font_options(context.get(), options.get());
  // Rounding glyph positions matches the whole-pixel hinted metrics of raster mode; vector text
  // keeps Pango's fractional positions.
  pango_context_set_round_glyph_positions(context.get(), rendering == TextRendering::Raster);
  return context;
}

// Valid UTF-8, cut to the characters that can be measured without overflowing the
// layout library's fixed-point extents.
std::string UsableText(std::string_view text, double pixelSize) {
  std::unique_ptr<gchar, GFreeRelease> valid(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  // Each character is allowed eight ems; at a pixel size of 16 the limit is 1048576 / 128 = 8192
  // characters.
  const double maxCharacters = TextLine::kMaxLineExtent / (8 * pixelSize);
  const glong length = g_utf8_strlen(valid.get(), -1);
  if (length <= maxCharacters) return valid.get();
  // The cast drops the fraction of the limit, so the cut falls after a whole number of characters,
  // on a character boundary.
  const gchar* end = g_utf8_offset_to_pointer(valid.get(), static_cast<glong>(maxCharacters));
  return std::string(valid.get(), static_cast<size_t>(end - valid.get()));
}

}  // namespace

TextLine::TextLine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextLine::TextLine(TextLine&& other) noexcept = default;
TextLine& TextLine::operator=(TextLine&& other) noexcept = default;
TextLine::~TextLine() = default;

std::optional<TextLine> TextLine::Create(const FontFace& face, std::string_view text,
                                         TextRendering rendering) {
  PangoContextPtr context = MakeContext(rendering);
  if (!context) return std::nullopt;
  PangoLayoutPtr layout(pango_layout_new(context.get()));
  if (!layout) return std::nullopt;
  pango_layout_set_font_description(layout.get(), face.impl_->description.get());

  std::unique_ptr<PangoAttrList, AttrListRelease> attributes(pango_attr_list_new());
  if (face.impl_->underline) {
    pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if (face.impl_->strikeOut) {
    pango_attr_list_insert(attributes.get(), pango_attr_strikethrough_new(TRUE));
  }
  // The layout takes its own reference to the list, so releasing `attributes` at scope end leaves
  // the layout's copy in place.
  pango_layout_set_attributes(layout.get(), attributes.get());

  const std::string usable = UsableText(text, face.impl_->pixelSize);
  pango_layout_set_text(layout.get(), usable.data(), static_cast<int>(usable.size()));

  auto impl = std::make_unique<Impl>();
  if (rendering == TextRendering::Raster) {
    PangoRectangle logical{};
    // Pixel extents round the logical box to whole pixels; the vector branch instead divides Pango
    // units by PANGO_SCALE (1024), so 15360 units give 15.0.
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    // Clamping at 0 keeps a negative logical size from giving a negative width or height.
    impl->width = std::max(0, logical.width);
    impl->height = std::max(0, logical.height);
  } else {
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    impl->width = std::max(0.0, static_cast<double>(logical.width) / PANGO_SCALE);
    impl->height = std::max(0.0, static_cast<double>(logical.height) / PANGO_SCALE);
  }
  impl->context = std::move(context);
  impl->layout = std::move(layout);
  impl->rendering = rendering;
  return TextLine(std::move(impl));
}

double TextLine::Width() const { return impl_->width; }
double TextLine::Height() const { return impl_->height; }

}  // namespace tolvane
