// The drawing of every interface picture, by its image name.
#pragma once

#include <cairo.h>

#include <string_view>

namespace makethemes {

// Draws the picture `name` on `cr`, which covers `pixels` x `pixels`; false for an
// unknown name.
bool DrawPicture(std::string_view name, cairo_t* cr, int pixels);

// Draws the 360 x 40 banner of the About dialog on an opaque surface.
void DrawBanner(cairo_t* cr);

// Draws the application's own icon (menus, task switcher, window) on `cr`, which
// covers `pixels` x `pixels`.
void DrawApplicationIcon(cairo_t* cr, int pixels);

}  // namespace makethemes
