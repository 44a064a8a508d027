/*
 * Keeps the tables of output formats and readable input kinds and answers lookups on them. Each
 * output row holds only id, writer, extension, description and allowed depths; SaveFlagsFor picks
 * the save flags by comparing the extension string and reads the raw codes of the Settings record.
 * Every code is checked against the size of its flag array first, so a code out of range adds no
 * flag. Only the "ico" kind is readable.
 */
#include "engine/format_catalogue.h"

#include <FreeImage.h>
#include <IL/il.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace tolvane {
namespace {

// Twenty-three rows; the id is a FreeImage format number for FreeImage rows and a DevIL image type
// for the three DevIL rows (dds, pcx, psd).
constexpr std::array<OutputFormat, 23> kOutputFormats = {{
    {FIF_BMP, Writer::FreeImage, "bmp", "Windows or OS/2 Bitmap", "1,4,8,16,24,32"},
    {IL_DDS, Writer::DevIL, "dds", "DirectDraw Surface", "32"},
    {FIF_EXR, Writer::FreeImage, "exr", "ILM OpenEXR", "96"},
    {FIF_GIF, Writer::FreeImage, "gif", "Graphics Interchange Format", "8"},
    {FIF_HDR, Writer::FreeImage, "hdr", "High Dynamic Range Image", "96"},
    {FIF_ICO, Writer::FreeImage, "ico", "Windows Icon", "1,4,8,16,24,32"},
    {FIF_J2K, Writer::FreeImage, "j2k", "JPEG-2000 Codestream", "8,24,32,48"},
    {FIF_JNG, Writer::FreeImage, "jng", "JPEG Network Graphics", "24,32"},
    {FIF_JP2, Writer::FreeImage, "jp2", "JPEG-2000 File Format", "8,24,32,48"},
    {FIF_JPEG, Writer::FreeImage, "jpg", "JPEG File Format", "8,24"},
    {FIF_JXR, Writer::FreeImage, "jxr", "JPEG XR Image Format", "1,8,16,24,32,48,96"},
    {FIF_PBM, Writer::FreeImage, "pbm", "Portable Bitmap", "1"},
    {IL_PCX, Writer::DevIL, "pcx", "ZSoft Paintbrush", "24"},
    {FIF_PFM, Writer::FreeImage, "pfm", "Portable Floatmap", "96"},
    {FIF_PGM, Writer::FreeImage, "pgm", "Portable Greymap", "8"},
    {FIF_PNG, Writer::FreeImage, "png", "Portable Network Graphics", "1,4,8,24,32,48"},
    {FIF_PPM, Writer::FreeImage, "ppm", "Portable Pixelmap", "24,48"},
    {IL_PSD, Writer::DevIL, "psd", "Adobe Photoshop", "32"},
    {FIF_TARGA, Writer::FreeImage, "tga", "Truevision Targa", "8,16,24,32"},
    {FIF_TIFF, Writer::FreeImage, "tiff", "Tagged Image File Format", "1,4,8,24,32,48,96"},
    {FIF_WBMP, Writer::FreeImage, "wbmp", "Wireless Bitmap", "1"},
    {FIF_WEBP, Writer::FreeImage, "webp", "Google WebP Image Format", "24,32"},
    {FIF_XPM, Writer::FreeImage, "xpm", "X11 Pixmap Format", "24"},
}};

// One enabled kind and one catalogue row, so RebuildInputExtensions gives {"ico"}.
constexpr std::array<std::string_view, 1> kInputKinds = {"ico"};
constexpr std::array<InputFormat, 1> kInputCatalogue = {{{"ico", "ico", "Windows Icon"}}};

int32_t ExrFlags(int32_t compression) {
  static constexpr std::array<int32_t, 5> kFlags = {EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44};
  // Codes 0 to 4 index the array in order: 2 gives EXR_PIZ, while 7 or -1 gives 0.
  return (compression >= 0 && compression < 5) ? kFlags[compression] : 0;
}

int32_t JpegFlags(const Settings& s) {
  static constexpr std::array<int32_t, 4> kChroma = {JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_422,
                                                     JPEG_SUBSAMPLING_420, JPEG_SUBSAMPLING_411};
  static constexpr std::array<int32_t, 4> kSaveAs = {0, JPEG_BASELINE, JPEG_OPTIMIZE,
                                                     JPEG_PROGRESSIVE};
  // The quality is always part of the result; an out-of-range chroma or save-as code only drops
  // its own flag, and save-as code 0 adds nothing.
  int32_t flags = s.jpgQuality;
  if (s.jpgChroma >= 0 && s.jpgChroma < 4) flags |= kChroma[s.jpgChroma];
  if (s.jpgSaveAs >= 0 && s.jpgSaveAs < 4) flags |= kSaveAs[s.jpgSaveAs];
  return flags;
}

int32_t PngFlags(const Settings& s) {
  static constexpr std::array<int32_t, 4> kLevels = {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED,
                                                     PNG_Z_DEFAULT_COMPRESSION,
                                                     PNG_Z_BEST_COMPRESSION};
  // An out-of-range level gives 0, and interlacing is still added on top when it is set.
  int32_t flags = (s.pngCompression >= 0 && s.pngCompression < 4) ? kLevels[s.pngCompression] : 0;
  if (s.pngInterlaced) flags |= PNG_INTERLACED;
  return flags;
}

int32_t TiffFlags(const Settings& s) {
  static constexpr std::array<int32_t, 9> kCompression = {
      TIFF_NONE, TIFF_CCITTFAX3, TIFF_CCITTFAX4, TIFF_PACKBITS, TIFF_DEFLATE,
      TIFF_ADOBE_DEFLATE, TIFF_LZW, TIFF_JPEG, TIFF_LOGLUV};
  int32_t flags =
      (s.tiffCompression >= 0 && s.tiffCompression < 9) ? kCompression[s.tiffCompression] : 0;
  // Only colour mode 1 adds TIFF_CMYK; every other code adds nothing.
  if (s.tiffColorMode == 1) flags |= TIFF_CMYK;
  return flags;
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

const OutputFormat* FindOutputFormat(std::string_view extension) {
  auto it = std::ranges::find(kOutputFormats, extension, &OutputFormat::extension);
  return it == kOutputFormats.end() ? nullptr : &*it;
}

bool IsOutputFormat(std::string_view text) { return FindOutputFormat(text) != nullptr; }

// Parses the comma list into numbers, "24,48" giving {24, 48}; a piece that does not parse stays
// 0, and an empty list gives an empty vector.
std::vector<int> AllowedDepths(const OutputFormat& format) {
  std::vector<int> depths;
  std::string_view rest = format.depths;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    int value = 0;
    std::from_chars(item.data(), item.data() + item.size(), value);
    depths.push_back(value);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return depths;
}

bool IsAllowedBitDepth(std::string_view extension, int32_t depth) {
  // Depth 0 is accepted before the lookup, so it passes for any extension, known or not.
  if (depth == 0) return true;
  const OutputFormat* format = FindOutputFormat(extension);
  return format && std::ranges::count(AllowedDepths(*format), depth) > 0;
}

int32_t SaveFlagsFor(std::string_view extension, const Settings& s) {
  // Exact, case-sensitive comparisons; extensions not named here, such as gif or dds, get 0. The
  // two compression codes add their RLE flag only when they are 1.
  if (extension == "bmp") return s.bmpCompression == 1 ? BMP_SAVE_RLE : 0;
  if (extension == "exr") return ExrFlags(s.exrCompression);
  if (extension == "jpg") return JpegFlags(s);
  // jxr is always lossless, whatever the settings hold.
  if (extension == "jxr") return JXR_LOSSLESS;
  if (extension == "png") return PngFlags(s);
  if (extension == "tga") return s.tgaCompression == 1 ? TARGA_SAVE_RLE : 0;
  if (extension == "tiff") return TiffFlags(s);
  // Quality 100 becomes the lossless flag; any other quality goes through as the number.
  if (extension == "webp") return s.webpQuality == 100 ? WEBP_LOSSLESS : s.webpQuality;
  return 0;
}

std::span<const std::string_view> InputKinds() { return kInputKinds; }

std::span<const InputFormat> InputCatalogue() { return kInputCatalogue; }

std::vector<std::string> RebuildInputExtensions() {
  // Keeps the catalogue rows whose kind is enabled, in catalogue order.
  std::vector<std::string> extensions;
  for (const InputFormat& row : kInputCatalogue)
    if (std::ranges::find(kInputKinds, row.kind) != kInputKinds.end())
      extensions.emplace_back(row.extension);
  return extensions;
}

}  // namespace tolvane
