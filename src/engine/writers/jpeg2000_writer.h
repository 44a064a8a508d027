// JPEG 2000 codestreams (j2k) and files (jp2). FreeImage writes them wherever it can;
// where it cannot, OpenJPEG is called directly. FreeImage always asks OpenJPEG for six
// resolution levels, which needs 32 pixels a side ("Number of resolutions is too high
// in comparison to the size of tiles" below that); it refuses palettes that are not a
// plain grey ramp, and it writes the raw bits of 1-, 4- and 16-bit images as samples.
#pragma once

#include <FreeImage.h>

#include <cstdio>
#include <string>

#include "engine/core/checked.h"
#include "engine/core/image_handle.h"

namespace tolvane {

// The resolution levels for an image: FreeImage's six where the image is large enough,
// else as many as its shorter side allows (one level per halving, at least one).
int Jpeg2000Resolutions(unsigned width, unsigned height);

// Writes `image` as a JPEG 2000 codestream (`FIF_J2K`) or file (`FIF_JP2`) to `out`.
// The save flags are FreeImage's: 0 gives a compression rate of 16:1, any other value
// its low ten bits as the rate, and a rate of 1 is lossless; the wavelet is always the
// reversible one, as FreeImage uses. 8-, 24- and 32-bit images and those of 16 bits a
// channel that FreeImage can encode are FreeImage's own output byte for byte. The rest
// goes through OpenJPEG with the same parameters and the resolutions fitted to the
// size: palettes are expanded (grey palettes to one grey channel, others to colour,
// with alpha where the palette has transparency), 16-bit colour becomes 24-bit,
// 32-bit images keep their alpha channel as FreeImage's do, and 48- and 64-bit images
// keep 16 bits a channel. The reason (what the libraries said included) when the image
// cannot be held or the write fails; `out` may then hold part of a file.
Outcome WriteJpeg2000(const ImageHandle& image, FREE_IMAGE_FORMAT format, int saveFlags,
                      std::FILE* out);

}  // namespace tolvane
