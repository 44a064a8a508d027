// The program file's own definitions of the deferred libraries' functions that the
// engine calls (see deferred_libraries.h). Each forwards to the library's function,
// which its first call looks up. The compiler checks every line against the library's
// header; a function that the engine starts to call and that is missing here makes
// the program file load its library at start again, which the install check reports.
#include <IL/il.h>
#include <IL/ilu.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include "app/deferred_libraries.h"

// Defines `name` with its result type and parameter list, forwarding `arguments`.
// Hidden, so that no library loaded later can bind to these instead of its own.
#define TOLVANE_DEFERRED(library, result, name, parameters, arguments)                   \
  extern "C" [[gnu::visibility("hidden")]] result name parameters {                       \
    static const auto call = reinterpret_cast<decltype(&name)>(                           \
        tolvane::DeferredSymbol(tolvane::DeferredLibrary::library, #name));               \
    return call arguments;                                                                \
  }

// Cairo
TOLVANE_DEFERRED(kCairo, cairo_t*, cairo_create, (cairo_surface_t* target), (target))
TOLVANE_DEFERRED(kCairo, void, cairo_destroy, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, cairo_status_t, cairo_status, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_save, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_restore, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_new_path, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_move_to, (cairo_t* cr, double x, double y), (cr, x, y))
TOLVANE_DEFERRED(kCairo, void, cairo_line_to, (cairo_t* cr, double x, double y), (cr, x, y))
TOLVANE_DEFERRED(kCairo, void, cairo_close_path, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_rectangle,
                 (cairo_t* cr, double x, double y, double width, double height),
                 (cr, x, y, width, height))
TOLVANE_DEFERRED(kCairo, void, cairo_fill, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_paint, (cairo_t* cr), (cr))
TOLVANE_DEFERRED(kCairo, void, cairo_paint_with_alpha, (cairo_t* cr, double alpha), (cr, alpha))
TOLVANE_DEFERRED(kCairo, void, cairo_set_antialias, (cairo_t* cr, cairo_antialias_t antialias),
                 (cr, antialias))
TOLVANE_DEFERRED(kCairo, void, cairo_set_operator, (cairo_t* cr, cairo_operator_t op), (cr, op))
TOLVANE_DEFERRED(kCairo, void, cairo_set_source_rgba,
                 (cairo_t* cr, double red, double green, double blue, double alpha),
                 (cr, red, green, blue, alpha))
TOLVANE_DEFERRED(kCairo, void, cairo_set_source_surface,
                 (cairo_t* cr, cairo_surface_t* surface, double x, double y), (cr, surface, x, y))
TOLVANE_DEFERRED(kCairo, cairo_surface_t*, cairo_image_surface_create,
                 (cairo_format_t format, int width, int height), (format, width, height))
TOLVANE_DEFERRED(kCairo, unsigned char*, cairo_image_surface_get_data, (cairo_surface_t* surface),
                 (surface))
TOLVANE_DEFERRED(kCairo, int, cairo_image_surface_get_width, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, int, cairo_image_surface_get_height, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, int, cairo_image_surface_get_stride, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, cairo_status_t, cairo_surface_status, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, void, cairo_surface_flush, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, void, cairo_surface_destroy, (cairo_surface_t* surface), (surface))
TOLVANE_DEFERRED(kCairo, cairo_font_options_t*, cairo_font_options_create, (void), ())
TOLVANE_DEFERRED(kCairo, void, cairo_font_options_destroy, (cairo_font_options_t* options),
                 (options))
TOLVANE_DEFERRED(kCairo, void, cairo_font_options_set_antialias,
                 (cairo_font_options_t* options, cairo_antialias_t antialias), (options, antialias))
TOLVANE_DEFERRED(kCairo, void, cairo_font_options_set_hint_metrics,
                 (cairo_font_options_t* options, cairo_hint_metrics_t hintMetrics),
                 (options, hintMetrics))
TOLVANE_DEFERRED(kCairo, void, cairo_font_options_set_hint_style,
                 (cairo_font_options_t* options, cairo_hint_style_t hintStyle), (options, hintStyle))

// Pango
TOLVANE_DEFERRED(kPango, PangoContext*, pango_font_map_create_context, (PangoFontMap* fontmap),
                 (fontmap))
TOLVANE_DEFERRED(kPango, void, pango_context_set_round_glyph_positions,
                 (PangoContext* context, gboolean roundPositions), (context, roundPositions))
TOLVANE_DEFERRED(kPango, PangoFontDescription*, pango_font_description_new, (void), ())
TOLVANE_DEFERRED(kPango, void, pango_font_description_free, (PangoFontDescription* desc), (desc))
TOLVANE_DEFERRED(kPango, void, pango_font_description_set_family,
                 (PangoFontDescription* desc, const char* family), (desc, family))
TOLVANE_DEFERRED(kPango, void, pango_font_description_set_style,
                 (PangoFontDescription* desc, PangoStyle style), (desc, style))
TOLVANE_DEFERRED(kPango, void, pango_font_description_set_weight,
                 (PangoFontDescription* desc, PangoWeight weight), (desc, weight))
TOLVANE_DEFERRED(kPango, void, pango_font_description_set_absolute_size,
                 (PangoFontDescription* desc, double size), (desc, size))
TOLVANE_DEFERRED(kPango, PangoAttrList*, pango_attr_list_new, (void), ())
TOLVANE_DEFERRED(kPango, void, pango_attr_list_unref, (PangoAttrList* list), (list))
TOLVANE_DEFERRED(kPango, void, pango_attr_list_insert, (PangoAttrList* list, PangoAttribute* attr),
                 (list, attr))
TOLVANE_DEFERRED(kPango, PangoAttribute*, pango_attr_underline_new, (PangoUnderline underline),
                 (underline))
TOLVANE_DEFERRED(kPango, PangoAttribute*, pango_attr_strikethrough_new, (gboolean strikethrough),
                 (strikethrough))
TOLVANE_DEFERRED(kPango, PangoLayout*, pango_layout_new, (PangoContext* context), (context))
TOLVANE_DEFERRED(kPango, void, pango_layout_set_text,
                 (PangoLayout* layout, const char* text, int length), (layout, text, length))
TOLVANE_DEFERRED(kPango, void, pango_layout_set_attributes,
                 (PangoLayout* layout, PangoAttrList* attrs), (layout, attrs))
TOLVANE_DEFERRED(kPango, void, pango_layout_set_font_description,
                 (PangoLayout* layout, const PangoFontDescription* desc), (layout, desc))
TOLVANE_DEFERRED(kPango, void, pango_layout_get_extents,
                 (PangoLayout* layout, PangoRectangle* inkRect, PangoRectangle* logicalRect),
                 (layout, inkRect, logicalRect))
TOLVANE_DEFERRED(kPango, void, pango_layout_get_pixel_extents,
                 (PangoLayout* layout, PangoRectangle* inkRect, PangoRectangle* logicalRect),
                 (layout, inkRect, logicalRect))

// PangoCairo
TOLVANE_DEFERRED(kPangoCairo, PangoFontMap*, pango_cairo_font_map_get_default, (void), ())
TOLVANE_DEFERRED(kPangoCairo, void, pango_cairo_context_set_font_options,
                 (PangoContext* context, const cairo_font_options_t* options), (context, options))
TOLVANE_DEFERRED(kPangoCairo, void, pango_cairo_show_layout, (cairo_t* cr, PangoLayout* layout),
                 (cr, layout))

// fontconfig
TOLVANE_DEFERRED(kFontconfig, FcPattern*, FcPatternCreate, (void), ())
TOLVANE_DEFERRED(kFontconfig, void, FcPatternDestroy, (FcPattern* p), (p))
TOLVANE_DEFERRED(kFontconfig, FcBool, FcPatternAddString,
                 (FcPattern* p, const char* object, const FcChar8* s), (p, object, s))
TOLVANE_DEFERRED(kFontconfig, FcBool, FcPatternAddInteger, (FcPattern* p, const char* object, int i),
                 (p, object, i))
TOLVANE_DEFERRED(kFontconfig, FcBool, FcPatternAddDouble,
                 (FcPattern* p, const char* object, double d), (p, object, d))
TOLVANE_DEFERRED(kFontconfig, FcResult, FcPatternGetString,
                 (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
TOLVANE_DEFERRED(kFontconfig, FcResult, FcPatternGetWithBinding,
                 (const FcPattern* p, const char* object, int id, FcValue* v, FcValueBinding* b),
                 (p, object, id, v, b))
TOLVANE_DEFERRED(kFontconfig, FcBool, FcConfigSubstitute,
                 (FcConfig* config, FcPattern* p, FcMatchKind kind), (config, p, kind))
TOLVANE_DEFERRED(kFontconfig, void, FcDefaultSubstitute, (FcPattern* pattern), (pattern))
TOLVANE_DEFERRED(kFontconfig, FcPattern*, FcFontMatch,
                 (FcConfig* config, FcPattern* p, FcResult* result), (config, p, result))

// GLib and its object system
TOLVANE_DEFERRED(kGlib, void, g_free, (gpointer mem), (mem))
TOLVANE_DEFERRED(kGlib, gboolean, g_utf8_validate,
                 (const gchar* str, gssize maxLength, const gchar** end), (str, maxLength, end))
TOLVANE_DEFERRED(kGlib, gchar*, g_utf8_make_valid, (const gchar* str, gssize length), (str, length))
TOLVANE_DEFERRED(kGlib, glong, g_utf8_strlen, (const gchar* p, gssize max), (p, max))
TOLVANE_DEFERRED(kGlib, gchar*, g_utf8_offset_to_pointer, (const gchar* str, glong offset),
                 (str, offset))
TOLVANE_DEFERRED(kGlib, gchar*, g_utf8_strup, (const gchar* str, gssize length), (str, length))
TOLVANE_DEFERRED(kGlib, gchar*, g_utf8_strdown, (const gchar* str, gssize length), (str, length))
TOLVANE_DEFERRED(kGobject, void, g_object_unref, (gpointer object), (object))

// DevIL and its utility library
TOLVANE_DEFERRED(kDevil, void, ilInit, (void), ())
TOLVANE_DEFERRED(kDevil, void, ilGenImages, (ILsizei num, ILuint* images), (num, images))
TOLVANE_DEFERRED(kDevil, void, ilBindImage, (ILuint image), (image))
TOLVANE_DEFERRED(kDevil, void, ilDeleteImages, (ILsizei num, const ILuint* images), (num, images))
TOLVANE_DEFERRED(kDevil, ILboolean, ilEnable, (ILenum mode), (mode))
TOLVANE_DEFERRED(kDevil, ILint, ilGetInteger, (ILenum mode), (mode))
TOLVANE_DEFERRED(kDevil, ILboolean, ilTexImage,
                 (ILuint width, ILuint height, ILuint depth, ILubyte numChannels, ILenum format,
                  ILenum type, void* data),
                 (width, height, depth, numChannels, format, type, data))
TOLVANE_DEFERRED(kDevil, void, ilSetWrite,
                 (fOpenWProc open, fCloseWProc close, fPutcProc putc, fSeekWProc seek,
                  fTellWProc tell, fWriteProc write),
                 (open, close, putc, seek, tell, write))
TOLVANE_DEFERRED(kDevil, ILboolean, ilSave, (ILenum type, ILconst_string fileName), (type, fileName))
TOLVANE_DEFERRED(kDevil, ILenum, ilGetError, (void), ())
TOLVANE_DEFERRED(kDevilUtilities, void, iluInit, (void), ())
TOLVANE_DEFERRED(kDevilUtilities, ILboolean, iluBuildMipmaps, (void), ())
TOLVANE_DEFERRED(kDevilUtilities, ILconst_string, iluErrorString, (ILenum error), (error))
