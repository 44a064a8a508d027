// Brings an image to the bit depth that the output format is written with.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/conversion_run.h"
#include "engine/image_handle.h"

namespace tolvane {

// The depth that "Auto" stands for: the smallest depth of the format's list that is at
// least `sourceDepth`, else the largest one; 0 for an extension that is no output format.
int32_t AutoDepth(std::string_view extension, int32_t sourceDepth);

// Chooses the depth (the run's setting, or `AutoDepth` of the file's source depth when
// the run's depth is automatic), stores it as the file's output depth and converts the
// image to it. 16 bits means the 5-5-5 layout for "ico" and "tga" and 5-6-5 otherwise;
// 8 bits means greyscale for the JPEG family and a Wu-quantised palette otherwise.
// A depth that no conversion gives (0 included) yields an empty image.
// The depth an image of this file is saved with: the format's depth setting, or for
// "Auto" the depth that the image's source depth stands for.
int32_t OutputDepthOf(const FileContext& file);

ImageHandle ConvertDepth(ImageHandle image, FileContext& file);

}  // namespace tolvane
