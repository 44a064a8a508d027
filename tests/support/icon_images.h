// Checks icon files, and the icons held in programs and animated cursors, by what
// IconFile reads from them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/image_handle.h"
#include "engine/input/embedded_icon.h"
#include "engine/input/icon_file.h"
#include "support/icon_writer.h"

namespace tolvane::testing {

// A `side` × `side` image of `bpp` bits whose pixels differ everywhere (and from those
// of another `seed`), with a mask that marks the diagonal.
BitmapEntrySpec Pattern(int side, int bpp, uint8_t seed);

// Image `index` of the icon as decoded; empty when it does not decode.
ImageHandle Decoded(const IconFile& icon, int index);

// Expects both files to hold as many images, each decoding to the same size, depth and
// pixels.
void ExpectSameIconImages(const std::string& actual, const std::string& expected);

// The first reason the way from a file to its images gives: the file's refusal, else
// that of the first icon that does not load, else IconFile's for the first icon file
// or image it refuses; empty when every image decodes.
std::string FirstRefusal(const Checked<std::unique_ptr<EmbeddedIcons>>& icons);

// A malformed file, and (a part of) the reason it or one of its images is refused with.
struct RefusedFile {
  std::string name;
  std::string bytes;
  std::string reason;
};

}  // namespace tolvane::testing
