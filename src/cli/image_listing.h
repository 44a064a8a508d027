// What "--list" prints of a file: its images as the icon reader sees them without
// decoding any, one line each, for reading by people and scripts alike.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input_images.h"

namespace tolvane {

// One line per image, fields apart by tabs: the file's path, the image's number (from
// 1), width, height, bits per pixel, "png" or "bitmap", its size in bytes as the icon's
// directory declares it; for an image of a program or an animated cursor its group or
// frame ("icon group MAINICON", "frame 2, delay 167 ms"); and, for an image that fails
// the reader's checks, the problem (its size and depth are then what the directory
// claims, and its kind is "-"). Names are escaped on a terminal only (ShownName).
std::vector<std::string> ImageListingLines(const std::string& path, const InputImages& icon);

// The line of a file that does not read: its path, "-" for each field, and
// the reason.
std::string ImageListingFailure(const std::string& path, const std::string& reason);

}  // namespace tolvane
