// The output formats that tolvane writes and the input kinds that it reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format_options.h"

namespace tolvane {

// How an image reaches a file of the format. FreeImage writes most formats; where the
// FreeImage of this platform cannot write a format, or writes it wrongly, a writer of
// the program's own takes over.
enum class SaveRoute : uint8_t {
  FreeImage,  // FreeImage's writer of the format, with the format's save flags
  DevIL,      // DevIL from raw pixels (psd, dds, pcx)
  JpegXr,     // jxrlib (jxr)
  Jpeg2000,   // FreeImage, and OpenJPEG for the images FreeImage refuses (j2k, jp2)
  Icon,       // FreeImage's icon, or an icon container of our own around its bitmap (ico)
  Bitmap,     // FreeImage's bitmap with its RLE headers repaired (bmp)
  Png,        // libpng directly, unfiltered when stored (png)
  Xpm,        // our own writer, FreeImage's bytes (xpm)
};

// How 16 bits per pixel are laid out.
enum class SixteenBits : uint8_t { Rgb565, Rgb555 };

// Everything the engine knows of one output format.
struct OutputFormat {
  int32_t id;                    // FreeImage format number, or DevIL image type
  SaveRoute route;
  std::string_view extension;    // lower case
  std::string_view description;
  std::string_view depths;       // allowed bits per pixel, ascending, comma-separated
  bool keepsTransparency;        // false: transparent images are flattened onto white
  SixteenBits sixteenBits;
  bool greyAtEightBits;          // 8 bits are grey levels (the JPEG family)
  bool mipmaps;                  // the file carries a mipmap chain (dds)
  uint32_t maxSide;              // largest width or height it stores; 0: no limit of its own
  uint32_t squareLimit;          // larger images are rescaled to this square; 0: none
  int32_t (*saveFlags)(const FormatOptions&);  // the writer's flags under the options
  // The `Output` setting of its quality, whose range the run checks; empty for none.
  std::string_view qualityKey = {};
};

// The 23 output formats in the order every format list shows them ("bmp" first).
std::span<const OutputFormat> OutputFormats();

// The entry of a lower-case extension; nullptr when it is not an output format.
const OutputFormat* FindOutputFormat(std::string_view extension);

// True when `text` is exactly one of the output extensions (same letters, same case).
bool IsOutputFormat(std::string_view text);

// The depths of a format's list as numbers.
std::vector<int> AllowedDepths(const OutputFormat& format);

// True when `depth` is 0 (automatic) or in the format's list of allowed depths.
bool IsAllowedBitDepth(std::string_view extension, int32_t depth);

// The save flags of a format under the given options; 0 for an unknown extension.
int32_t SaveFlagsFor(std::string_view extension, const FormatOptions& options);

struct InputFormat {
  std::string_view extension;
  std::string_view kind;
  std::string_view description;
  std::string_view readsAs;  // the kind whose reader, settings and preferences it shares
};

// The enabled input kinds: "ico", "cur", "exe" (programs and libraries) and "ani"
// (animated cursors), all read as icons.
std::span<const std::string_view> InputKinds();

// The input catalogue: extension, kind and description of every readable input.
std::span<const InputFormat> InputCatalogue();

// The kind whose reader and settings an input kind shares ("ico" for "cur"); the kind
// itself when the catalogue does not know it.
std::string_view ReadsAs(std::string_view kind);

// The accepted input extensions: every catalogue extension whose kind is enabled,
// in catalogue order.
std::vector<std::string> RebuildInputExtensions();

}  // namespace tolvane
