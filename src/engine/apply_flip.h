// Mirrors an image as the Transform settings ask.
#pragma once

#include "engine/image_handle.h"
#include "settings/settings.h"

namespace tolvane {

// Mirrors the image in place: left to right when `Do Image Flip Horizontal` is on, then
// top to bottom when `Do Image Flip Vertical` is on. Returns the same image.
ImageHandle ApplyFlip(ImageHandle image, const Settings& settings);

}  // namespace tolvane
