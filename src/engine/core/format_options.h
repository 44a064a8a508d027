// The settings of the output formats as the writers read them: made once per run from
// the `Settings` record, every coded value as its enum (nullopt for a code that no
// keyword names, which gives the writer no flag of its own).
#pragma once

#include <cstdint>
#include <optional>

#include "settings/settings.h"

namespace tolvane {

enum class BmpCompression : uint8_t { None, Rle };
enum class BmpColorTable : uint8_t { Auto, Exact };
enum class ExrCompression : uint8_t { None, Zip, Piz, Pxr24, B44 };
enum class JpegChroma : uint8_t { None, Low, Medium, High };
enum class JpegSaveAs : uint8_t { Standard, Simple, Optimized, Progressive };
enum class PngCompression : uint8_t { None, Zlib1, Zlib6, Zlib9 };
enum class TgaCompression : uint8_t { None, Rle };
enum class TiffCompression : uint8_t {
  None, CcittFax3, CcittFax4, PackBits, Deflate, AdobeDeflate, Lzw, Jpeg, LogLuv,
};
enum class TiffColorMode : uint8_t { Rgb, Cmyk, Lab };

struct FormatOptions {
  std::optional<BmpCompression> bmpCompression;
  std::optional<BmpColorTable> bmpColorTable;
  std::optional<ExrCompression> exrCompression;
  int32_t jpgQuality = 0;
  std::optional<JpegChroma> jpgChroma;
  std::optional<JpegSaveAs> jpgSaveAs;
  std::optional<PngCompression> pngCompression;
  bool pngInterlaced = false;
  std::optional<TgaCompression> tgaCompression;
  std::optional<TiffCompression> tiffCompression;
  std::optional<TiffColorMode> tiffColorMode;
  int32_t webpQuality = 0;
};

FormatOptions FormatOptionsFrom(const Settings& settings);

}  // namespace tolvane
