// Hands a drawing surface to FreeImage.
#pragma once

#include "engine/core/image_handle.h"
#include "platform/drawing_surface.h"

namespace tolvane {

// A 32-bit FreeImage bitmap of the surface's size holding its pixels with straight
// alpha; empty when memory runs out.
ImageHandle BitmapFromSurface(const DrawingSurface& surface);

}  // namespace tolvane
