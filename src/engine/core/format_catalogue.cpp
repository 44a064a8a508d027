/*
 * Holds the fixed tables of output formats and readable input kinds, and answers lookups on them.
 * Each output row carries its own save-flags function, so SaveFlagsFor finds the row by extension
 * and lets that function turn the FormatOptions into the library's flag word. The per-format
 * functions map each option enum to a flag through small arrays indexed by the enum's value. On
 * the input side, rows map extensions to kinds and kinds to the kind whose reader they share, and
 * the list of enabled kinds filters which extensions are accepted.
 */
#include "engine/core/format_catalogue.h"

#include <FreeImage.h>
#include <IL/il.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace tolvane {
namespace {

// Formats whose writer takes no options get 0, so the options add no flag for them.
int32_t NoFlags(const FormatOptions&) { return 0; }

// The library flag of a coded option; 0 for a code that no keyword names.
template <typename Enum, size_t N>
int32_t FlagOf(const std::array<int32_t, N>& flags, std::optional<Enum> code) {
  // The enum's underlying value is the array index, so each array must list its flags in the
  // enum's order: ExrCompression::Piz is 2 and picks kFlags[2], EXR_PIZ.
  return code ? flags[static_cast<size_t>(*code)] : 0;
}

int32_t BmpFlags(const FormatOptions& o) {
  // Only Rle adds a flag; None and a nullopt code both give 0.
  return o.bmpCompression == BmpCompression::Rle ? BMP_SAVE_RLE : 0;
}

int32_t ExrFlags(const FormatOptions& o) {
  static constexpr std::array<int32_t, 5> kFlags = {EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44};
  return FlagOf(kFlags, o.exrCompression);
}

int32_t JpegFlags(const FormatOptions& o) {
  static constexpr std::array<int32_t, 4> kChroma = {JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_422,
                                                     JPEG_SUBSAMPLING_420, JPEG_SUBSAMPLING_411};
  static constexpr std::array<int32_t, 4> kSaveAs = {0, JPEG_BASELINE, JPEG_OPTIMIZE,
                                                     JPEG_PROGRESSIVE};
  // The quality goes in as its own number and the chroma and save-as flags are ORed onto it:
  // quality 85 with Medium chroma and Optimized gives 85 | JPEG_SUBSAMPLING_420 | JPEG_OPTIMIZE,
  // while Standard maps to 0 and adds nothing.
  return o.jpgQuality | FlagOf(kChroma, o.jpgChroma) | FlagOf(kSaveAs, o.jpgSaveAs);
}

int32_t PngFlags(const FormatOptions& o) {
  static constexpr std::array<int32_t, 4> kLevels = {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED,
                                                     PNG_Z_DEFAULT_COMPRESSION,
                                                     PNG_Z_BEST_COMPRESSION};
  // Interlacing is a bit of its own on top of the compression level; a nullopt level contributes 0
  // and interlacing can still be set.
  return FlagOf(kLevels, o.pngCompression) | (o.pngInterlaced ? PNG_INTERLACED : 0);
}

int32_t TiffFlags(const FormatOptions& o) {
  static constexpr std::array<int32_t, 9> kCompression = {
      TIFF_NONE, TIFF_CCITTFAX3, TIFF_CCITTFAX4, TIFF_PACKBITS, TIFF_DEFLATE,
      TIFF_ADOBE_DEFLATE, TIFF_LZW, TIFF_JPEG, TIFF_LOGLUV};
  // Only Cmyk adds TIFF_CMYK; Rgb and Lab add nothing to the compression flag.
  return FlagOf(kCompression, o.tiffCompression) |
         (o.tiffColorMode == TiffColorMode::Cmyk ? TIFF_CMYK : 0);
}

// Lossless whatever the options say.
int32_t JxrFlags(const FormatOptions&) { return JXR_LOSSLESS; }

int32_t TgaFlags(const FormatOptions& o) {
  return o.tgaCompression == TgaCompression::Rle ? TARGA_SAVE_RLE : 0;
}

int32_t WebpFlags(const FormatOptions& o) {
  // 100 becomes the lossless flag instead of a quality; any other value goes through as the number
  // itself, so 80 gives 80.
  return o.webpQuality == 100 ? WEBP_LOSSLESS : o.webpQuality;
}

using R = SaveRoute;
// Short names for the 16-bit column; in the table only ico and tga use the 555 layout.
constexpr SixteenBits k565 = SixteenBits::Rgb565;
constexpr SixteenBits k555 = SixteenBits::Rgb555;
// Largest side of libjpeg's images, and of the writers that store sides in 16 bits.
constexpr uint32_t kJpegSide = 65500;
constexpr uint32_t kShortSide = 65535;

// id, route, extension, description, depths, keeps transparency, 16-bit layout,
// grey at 8 bits, mipmaps, largest side, square limit, flags, quality setting.
constexpr std::array<OutputFormat, 23> kOutputFormats = {{
    {FIF_BMP, R::Bitmap, "bmp", "Windows or OS/2 Bitmap", "1,4,8,16,24,32",
     false, k565, false, false, 0, 0, BmpFlags},
    {IL_DDS, R::DevIL, "dds", "DirectDraw Surface", "32",
     true, k565, false, true, kShortSide, 0, NoFlags},
    {FIF_EXR, R::FreeImage, "exr", "ILM OpenEXR", "96",
     false, k565, false, false, 0, 0, ExrFlags},
    {FIF_GIF, R::FreeImage, "gif", "Graphics Interchange Format", "8",
     false, k565, false, false, kShortSide, 0, NoFlags},
    {FIF_HDR, R::FreeImage, "hdr", "High Dynamic Range Image", "96",
     false, k565, false, false, 0, 0, NoFlags},
    {FIF_ICO, R::Icon, "ico", "Windows Icon", "1,4,8,16,24,32",
     true, k555, false, false, 256, 128, NoFlags},
    {FIF_J2K, R::Jpeg2000, "j2k", "JPEG-2000 Codestream", "8,24,32,48",
     false, k565, true, false, 0, 0, NoFlags},
    {FIF_JNG, R::FreeImage, "jng", "JPEG Network Graphics", "24,32",
     true, k565, false, false, kJpegSide, 0, NoFlags},
    {FIF_JP2, R::Jpeg2000, "jp2", "JPEG-2000 File Format", "8,24,32,48",
     false, k565, true, false, 0, 0, NoFlags},
    {FIF_JPEG, R::FreeImage, "jpg", "JPEG File Format", "8,24",
     false, k565, true, false, kJpegSide, 0, JpegFlags, "JPG Quality"},
    {FIF_JXR, R::JpegXr, "jxr", "JPEG XR Image Format", "1,8,16,24,32,48,96",
     true, k565, true, false, 0, 0, JxrFlags},
    {FIF_PBM, R::FreeImage, "pbm", "Portable Bitmap", "1",
     false, k565, false, false, 0, 0, NoFlags},
    {IL_PCX, R::DevIL, "pcx", "ZSoft Paintbrush", "24",
     false, k565, false, false, kShortSide, 0, NoFlags},
    {FIF_PFM, R::FreeImage, "pfm", "Portable Floatmap", "96",
     false, k565, false, false, 0, 0, NoFlags},
    {FIF_PGM, R::FreeImage, "pgm", "Portable Greymap", "8",
     false, k565, false, false, 0, 0, NoFlags},
    {FIF_PNG, R::Png, "png", "Portable Network Graphics", "1,4,8,24,32,48",
     true, k565, false, false, 0, 0, PngFlags},
    {FIF_PPM, R::FreeImage, "ppm", "Portable Pixelmap", "24,48",
     false, k565, false, false, 0, 0, NoFlags},
    {IL_PSD, R::DevIL, "psd", "Adobe Photoshop", "32",
     true, k565, false, false, 30000, 0, NoFlags},
    {FIF_TARGA, R::FreeImage, "tga", "Truevision Targa", "8,16,24,32",
     true, k555, false, false, kShortSide, 0, TgaFlags},
    {FIF_TIFF, R::FreeImage, "tiff", "Tagged Image File Format", "1,4,8,24,32,48,96",
     false, k565, false, false, 0, 0, TiffFlags},
    {FIF_WBMP, R::FreeImage, "wbmp", "Wireless Bitmap", "1",
     false, k565, false, false, 0, 0, NoFlags},
    {FIF_WEBP, R::FreeImage, "webp", "Google WebP Image Format", "24,32",
     true, k565, false, false, 16383, 0, WebpFlags, "WEBP Quality"},
    {FIF_XPM, R::Xpm, "xpm", "X11 Pixmap Format", "24",
     false, k565, false, false, 0, 0, NoFlags},
}};

// A cursor is an icon with a hot spot; it is read as one (see icon_file.h). Programs,
// libraries and animated cursors hold icons and cursors, and their images are read as
// an icon's (see input_images.h).
constexpr std::array<std::string_view, 4> kInputKinds = {"ico", "cur", "exe", "ani"};
// Several extensions share the kind "exe" and every row reads as "ico"; a lookup by kind takes the
// first row of that kind, so rows of one kind must agree on readsAs.
constexpr std::array<InputFormat, 9> kInputCatalogue = {{
    {"ico", "ico", "Windows Icon", "ico"},
    {"cur", "cur", "Windows Cursor", "ico"},
    {"exe", "exe", "Windows Program or Library", "ico"},
    {"dll", "exe", "Windows Program or Library", "ico"},
    {"icl", "exe", "Windows Program or Library", "ico"},
    {"ocx", "exe", "Windows Program or Library", "ico"},
    {"cpl", "exe", "Windows Program or Library", "ico"},
    {"scr", "exe", "Windows Program or Library", "ico"},
    {"ani", "ani", "Windows Animated Cursor", "ico"},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

const OutputFormat* FindOutputFormat(std::string_view extension) {
  // A linear search on the exact bytes of the extension, so "JPG" or "jpeg" gives nullptr; the
  // table's order matters only for listing.
  auto it = std::ranges::find(kOutputFormats, extension, &OutputFormat::extension);
  return it == kOutputFormats.end() ? nullptr : &*it;
}

bool IsOutputFormat(std::string_view text) { return FindOutputFormat(text) != nullptr; }

std::vector<int> AllowedDepths(const OutputFormat& format) {
  // Splits the comma list and parses each piece: "8,24,32,48" gives {8, 24, 32, 48}. A piece that
  // is not a number stays 0, since from_chars leaves the value untouched when it fails, and an
  // empty list gives an empty vector.
  std::vector<int> depths;
  std::string_view rest = format.depths;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    int value = 0;
    std::from_chars(item.data(), item.data() + item.size(), value);
    depths.push_back(value);
    // After the last item find returns npos and the loop ends; a trailing comma leaves an empty
    // rest, so no extra 0 is added.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return depths;
}

bool IsAllowedBitDepth(std::string_view extension, int32_t depth) {
  // An automatic depth passes even for an extension that is not an output format.
  if (depth == 0) return true;
  const OutputFormat* format = FindOutputFormat(extension);
  // ("jpg", 24) is true and ("jpg", 16) false, since jpg lists 8,24; an unknown extension is
  // false.
  return format && std::ranges::count(AllowedDepths(*format), depth) > 0;
}

int32_t SaveFlagsFor(std::string_view extension, const FormatOptions& options) {
  const OutputFormat* format = FindOutputFormat(extension);
  // Every row of the table has a flags function, so a found format always has one to call.
  return format ? format->saveFlags(options) : 0;
}

std::span<const std::string_view> InputKinds() { return kInputKinds; }

std::span<const InputFormat> InputCatalogue() { return kInputCatalogue; }

std::string_view ReadsAs(std::string_view kind) {
  const auto row = std::ranges::find(kInputCatalogue, kind, &InputFormat::kind);
  // Searches by kind, not by extension: ReadsAs("exe") finds the first "exe" row and gives "ico",
  // while ReadsAs("dll") finds no row, since "dll" is only an extension, and returns "dll".
  return row == kInputCatalogue.end() ? kind : row->readsAs;
}

std::vector<std::string> RebuildInputExtensions() {
  // Keeps the catalogue rows whose kind is enabled; with all four kinds of the catalogue enabled,
  // the result is all nine extensions from "ico" to "ani".
  std::vector<std::string> extensions;
  for (const InputFormat& row : kInputCatalogue)
    if (std::ranges::find(kInputKinds, row.kind) != kInputKinds.end())
      extensions.emplace_back(row.extension);
  return extensions;
}

}  // namespace tolvane
