// Reads written files back for tests, each through a library other than the one that
// wrote it wherever the project links one that reads the format: DevIL for what
// FreeImage writes, FreeImage for what DevIL writes, jxrlib's decoder for JPEG XR and
// OpenJPEG's decoder for JPEG 2000.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/format_catalogue.h"
#include "engine/core/image_handle.h"
#include "support/image_fixtures.h"

namespace tolvane::testing {

enum class Reader { FreeImage, DevIL, JxrLib, OpenJpeg };

const char* ReaderName(Reader reader);

// The reader for a `width` x `height` file of `format` at `depth` bits: another library
// than the format's writer where one reads such a file, else the writer's own
// (FreeImage alone reads exr, pfm, webp and xpm).
Reader ReaderOf(const OutputFormat& format, unsigned width, unsigned height, int depth);

// The file at `path` as `reader` decodes it, 8 bits a channel (16-bit samples keep
// their high byte, floating-point samples are scaled from 0..1 and rounded); nullopt
// when the reader cannot decode it.
std::optional<Picture> ReadBack(Reader reader, const std::string& path, std::string_view extension);

// The bits per pixel the file holds as FreeImage reads it (jxrlib for JPEG XR, which
// this FreeImage cannot read); 0 when it cannot be read (see ReaderOf).
unsigned StoredDepth(const std::string& path, std::string_view extension);

// A FreeImage bitmap of any type as 8-bit RGBA.
Picture PictureOf(FIBITMAP* image);

}  // namespace tolvane::testing
