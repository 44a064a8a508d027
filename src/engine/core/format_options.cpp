/*
 * Turns the raw Settings record into FormatOptions. Each coded field is looked up under its key in
 * the "Output" settings and converted to its enum, the two quality numbers are copied unchanged,
 * and the interlace code becomes true for any nonzero value.
 */
#include "engine/core/format_options.h"

#include "settings/setting_table.h"

namespace tolvane {
namespace {

// Finds the row of the key in the "Output" section and lets CodeAs map the stored code to the
// enum.
template <typename Enum>
std::optional<Enum> Output(std::string_view key, int32_t code) {
  return CodeAs<Enum>(SettingRow("Output", key), code);
}

}  // namespace

FormatOptions FormatOptionsFrom(const Settings& s) {
  return {.bmpCompression = Output<BmpCompression>("BMP Compression", s.bmpCompression),
          .bmpColorTable = Output<BmpColorTable>("BMP Color Table", s.bmpColorTable),
          .exrCompression = Output<ExrCompression>("EXR Compression", s.exrCompression),
          .jpgQuality = s.jpgQuality,
          .jpgChroma = Output<JpegChroma>("JPG Chroma", s.jpgChroma),
          .jpgSaveAs = Output<JpegSaveAs>("JPG Save As", s.jpgSaveAs),
          .pngCompression = Output<PngCompression>("PNG Compression", s.pngCompression),
          .pngInterlaced = s.pngInterlaced != 0,
          .tgaCompression = Output<TgaCompression>("TGA Compression", s.tgaCompression),
          .tiffCompression = Output<TiffCompression>("TIFF Compression", s.tiffCompression),
          .tiffColorMode = Output<TiffColorMode>("TIFF Color Mode", s.tiffColorMode),
          .webpQuality = s.webpQuality};
}

}  // namespace tolvane
