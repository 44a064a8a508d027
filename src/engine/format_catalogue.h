// The output formats that tolvane writes and the input kinds that it reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace tolvane {

// Which library writes a format.
enum class Writer : uint8_t { FreeImage, DevIL };

struct OutputFormat {
  int32_t id;                    // FreeImage format number, or DevIL image type
  Writer writer;
  std::string_view extension;    // lower case
  std::string_view description;
  std::string_view depths;       // allowed bits per pixel, ascending, comma-separated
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

// The FreeImage save flags of a format under the given settings.
int32_t SaveFlagsFor(std::string_view extension, const Settings& settings);

struct InputFormat {
  std::string_view extension;
  std::string_view kind;
  std::string_view description;
};

// The enabled input kinds ("ico" alone).
std::span<const std::string_view> InputKinds();

// The input catalogue: extension, kind and description of every readable input.
std::span<const InputFormat> InputCatalogue();

// The accepted input extensions: every catalogue extension whose kind is enabled,
// in catalogue order.
std::vector<std::string> RebuildInputExtensions();

}  // namespace tolvane
