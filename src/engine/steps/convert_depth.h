// Brings an image to the bit depth that the output format is written with.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/run/file_context.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// The depth that "Auto" stands for: the smallest depth of the format's list that is at
// least `sourceDepth`, else the largest one; 0 for an extension that is no output format.
int32_t AutoDepth(std::string_view extension, int32_t sourceDepth);

// The depth an image of this file is saved with: the format's depth setting, or for
// "Auto" the depth that the image's source depth stands for.
int32_t OutputDepthOf(const FileContext& file);

// Chooses the depth (`OutputDepthOf`), stores it as the file's output depth and converts
// the image to it. 16 bits take the format's layout (5-5-5 for "ico" and "tga", 5-6-5
// otherwise); 8 bits are grey levels for the JPEG family and a Wu-quantised palette
// otherwise. A depth that no conversion gives (0 included) yields an empty image.
ImageHandle ConvertDepth(ImageHandle image, FileContext& file);

}  // namespace tolvane
