// The three ways an image reaches its output file. Each writes a temporary file in
// the output folder first and renames it over the final name only when the whole
// file was written, so a failed save never leaves a partial file under that name and
// an existing file is only ever replaced by a complete new one.
#pragma once

#include <string>

#include "engine/conversion_run.h"
#include "engine/image_handle.h"

namespace tolvane {

// Saves through FreeImage with the run's format id and save flags.
bool SaveWithFreeImage(const ImageHandle& image, const RunDescription& run,
                       const std::string& tempPath, const std::string& path);

// Saves psd, dds (with its mipmap chain) or pcx through DevIL.
bool SaveWithDevIL(const ImageHandle& image, const RunDescription& run,
                   const std::string& tempPath, const std::string& path);

// Saves an 8-bit image as BMP whose colour table holds only the entries in use.
bool SaveBmpExactPalette(const ImageHandle& image, const RunDescription& run, int bmpCompression,
                         const std::string& tempPath, const std::string& path);

}  // namespace tolvane
