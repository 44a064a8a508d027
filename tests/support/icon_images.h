// Compares icon files by what IconFile decodes from them, image by image.
#pragma once

#include <string>

namespace tolvane::testing {

// Expects both files to hold as many images, each decoding to the same size, depth and
// pixels.
void ExpectSameIconImages(const std::string& actual, const std::string& expected);

}  // namespace tolvane::testing
