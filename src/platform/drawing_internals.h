// The Cairo and Pango objects behind the drawing layer's types. Included only by the
// layer's own sources, so that nothing outside src/platform sees Cairo or Pango.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "platform/drawing_surface.h"
#include "platform/font_face.h"
#include "platform/text_layout.h"

namespace tolvane {

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextRelease {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct GObjectRelease {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionRelease {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};

using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoContextPtr = std::unique_ptr<cairo_t, CairoContextRelease>;
using PangoContextPtr = std::unique_ptr<PangoContext, GObjectRelease>;
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectRelease>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionRelease>;

struct DrawingSurface::Impl {
  CairoSurfacePtr surface;  // ARGB32, premultiplied
  CairoContextPtr context;
};

struct FontFace::Impl {
  FontDescriptionPtr description;
  std::string family;
  double pixelSize = 0;
  bool underline = false;
  bool strikeOut = false;
};

struct TextLine::Impl {
  PangoContextPtr context;
  PangoLayoutPtr layout;
  TextRendering rendering = TextRendering::Raster;
  double width = 0;
  double height = 0;
};

}  // namespace tolvane
