// The ways an image reaches its file. Each writes into a fresh temporary file in the
// folder of the output and checks every write and the close, so a full disk or a file
// size limit is caught here and never leaves a partial file under a final name; the
// committer of the run moves the temporary file to its name.
#pragma once

#include <string>

#include "engine/core/checked.h"
#include "engine/core/format_catalogue.h"
#include "engine/core/image_handle.h"
#include "engine/writers/temp_file.h"

namespace tolvane {

// How an image is encoded: the output format's catalogue row and its save flags, and
// for an 8-bit bmp whether its colour table holds only the colours in use.
struct Encoding {
  const OutputFormat* format = nullptr;
  int32_t saveFlags = 0;
  bool exactPalette = false;
};

// Writes by the route of the output format's catalogue row; an 8-bit bmp with
// `exactPalette` through SaveBmpExactPalette. The reason when it fails.
Outcome SaveImage(const ImageHandle& image, const Encoding& encoding, TempFile& file);

// FreeImage's writer with the run's format id and save flags.
Outcome SaveWithFreeImage(const ImageHandle& image, const Encoding& encoding, TempFile& file);

// psd, dds (with its mipmap chain) or pcx through DevIL.
Outcome SaveWithDevIL(const ImageHandle& image, const Encoding& encoding, TempFile& file);

// An 8-bit BMP whose colour table holds only the entries in use.
Outcome SaveBmpExactPalette(const ImageHandle& image, const Encoding& encoding, TempFile& file);

}  // namespace tolvane
