#include "settings/setting_table.h"

#include <algorithm>
#include <array>

#include "text/string_util.h"

namespace tolvane {
namespace {

template <typename... Words>
constexpr auto List(Words... words) {
  return std::array<std::string_view, sizeof...(Words)>{words...};
}

// The five compression settings read their keyword from one shared list. Its entries
// are the codes in order; "|" separates the keywords that share a code.
constexpr auto kCompressionInput = List("NONE", "RLE|ZIP|ZLIB1|CCITTFAX3", "PIZ|ZLIB6|CCITTFAX4",
                                        "PXR24|ZLIB9|PACKBITS", "B44|DEFLATE", "ADOBEDEFLATE",
                                        "LZW", "JPEG", "LOGLUV");

constexpr auto kFrameLoading = List("ALL", "FIRST", "MIDDLE", "LAST", "RANDOM");
constexpr auto kBmpCompression = List("NONE", "RLE");
constexpr auto kBmpColorTable = List("AUTO", "EXACT");
constexpr auto kExrCompression = List("NONE", "ZIP", "PIZ", "PXR24", "B44");
constexpr auto kJpgChroma = List("NONE", "LOW", "MEDIUM", "HIGH");
constexpr auto kJpgSaveAs = List("STANDARD", "SIMPLE", "OPTIMIZED", "PROGRESSIVE");
constexpr auto kPngCompression = List("NONE", "ZLIB1", "ZLIB6", "ZLIB9");
constexpr auto kTgaCompression = List("NONE", "RLE");
constexpr auto kTiffCompression = List("NONE", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE",
                                       "ADOBEDEFLATE", "LZW", "JPEG", "LOGLUV");
constexpr auto kTiffColorMode = List("RGB", "CMYK", "LAB");
constexpr auto kRotationType = List("SIMPLE", "ADVANCED");
constexpr auto kUnits = List("PIXELS", "PERCENT");
constexpr auto kResizeType = List("ALLIMAGES", "LARGEIMAGES");
constexpr auto kResizeAlgorithm = List("BOX", "BILINEAR", "BSPLINE", "BICUBIC", "CATMULLROM",
                                       "LANCZOS");
constexpr auto kDitherAlgorithm = List("FS", "BAYER4", "BAYER8", "BAYER16", "CLUSTER6", "CLUSTER8",
                                       "CLUSTER16");
constexpr auto kFrameKind = List("NONE", "SOLID");
constexpr auto kWatermarkKind = List("NONE", "TEXT", "IMAGE");
constexpr auto kFontStyle = List("REGULAR", "BOLD", "ITALIC", "BOLDITALIC");
constexpr auto kFontEffect = List("NONE", "UNDERLINE", "STRIKETHROUGHT");
constexpr auto kAlignment = List("LEFT", "CENTER", "RIGHT");
constexpr auto kBoundary = List("IMAGE", "FRAME");
constexpr auto kPosition = List("TOPLEFT", "TOPCENTER", "TOPRIGHT", "MIDDLELEFT", "MIDDLECENTER",
                                "MIDDLERIGHT", "BOTTOMLEFT", "BOTTOMCENTER", "BOTTOMRIGHT");
constexpr auto kWatermarkSize = List("FIXED");
constexpr auto kTimestamp = List("CURRENT", "ORIGINAL", "CUSTOM");

constexpr std::string_view kColorList =
    "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF";

using S = Settings;
using F = OptionForm;

// A bit-depth setting of an output format.
SettingDef Bpp(std::string_view key, int32_t S::*field, std::string_view option) {
  return {.group = "Output", .key = key, .field = field, .option = option, .form = F::Integer};
}

// A compression setting: its own list for echoing, the shared list for reading.
SettingDef Compression(std::string_view key, int32_t S::*field, KeywordList own,
                       std::string_view option) {
  return {.group = "Output", .key = key, .field = field, .keywords = own,
          .inputKeywords = kCompressionInput, .option = option, .form = F::Keyword};
}

SettingDef Coded(std::string_view group, std::string_view key, SettingField field, double def,
                 KeywordList words, std::string_view option = {}) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .keywords = words,
          .inputKeywords = words, .option = option,
          .form = option.empty() ? F::None : F::Keyword};
}

SettingDef Number(std::string_view group, std::string_view key, SettingField field, double def,
                  std::string_view option = {}, int8_t S::*turnsOn = nullptr,
                  int8_t switchValue = 1) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Integer, .turnsOn = turnsOn,
          .switchValue = switchValue};
}

SettingDef Flag(std::string_view group, std::string_view key, int8_t S::*field, double def,
                std::string_view option = {}, int8_t flagValue = 1,
                int8_t S::*turnsOn = nullptr) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Flag, .flagValue = flagValue,
          .turnsOn = turnsOn};
}

SettingDef Text(std::string_view group, std::string_view key, std::string S::*field,
                std::string_view def, std::string_view option = {},
                int8_t S::*turnsOn = nullptr, int8_t switchValue = 1) {
  return {.group = group, .key = key, .field = field, .textDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Text, .turnsOn = turnsOn,
          .switchValue = switchValue};
}

SettingDef Dynamic(std::string_view group, std::string_view key, SettingField field,
                   DynamicDefault def, std::string_view option = {}) {
  return {.group = group, .key = key, .field = field, .dynamicDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Integer};
}

const std::array kTable = {
    // General
    Number("General", "CFG", &S::cfg, kCurrentSettingsVersion),
    Text("General", "Language", &S::language, "en"),
    Number("General", "Update Range", &S::updateRange, 2),
    Dynamic("General", "Update Date", &S::updateDate, DynamicDefault::CurrentTime),
    Flag("General", "Save Window Position", &S::saveWindowPosition, 1),
    // Window, in the order the settings file holds it; X and Y are centred by ResetSettings.
    Flag("Window", "IsMaximized", &S::isMaximized, 0),
    Number("Window", "Width", &S::width, 510),
    Number("Window", "Height", &S::height, 330),
    Number("Window", "X", &S::x, 100),
    Number("Window", "Y", &S::y, 100),
    // Interface
    Text("Interface", "UI Theme", &S::uiTheme, "handdrawn"),
    Number("Interface", "UI Size", &S::uiSize, 2),
    // Input
    Dynamic("Input", "Format", &S::inputFormat, DynamicDefault::FirstInputKind),
    Coded("Input", "ICO Frame Loading", &S::icoFrameLoading, 0, kFrameLoading,
          "--ICO-FRAME-LOADING"),
    // Output
    Dynamic("Output", "Format", &S::outputFormat, DynamicDefault::FirstOutputFormat),
    Bpp("BMP BPP", &S::bmpBpp, "--BMP-BPP"),
    Compression("BMP Compression", &S::bmpCompression, kBmpCompression, "--BMP-COMPRESSION"),
    Coded("Output", "BMP Color Table", &S::bmpColorTable, 0, kBmpColorTable, "--BMP-COLOR-TABLE"),
    Bpp("DDS BPP", &S::ddsBpp, "--DDS-BPP"),
    Bpp("EXR BPP", &S::exrBpp, "--EXR-BPP"),
    Compression("EXR Compression", &S::exrCompression, kExrCompression, "--EXR-COMPRESSION"),
    Bpp("GIF BPP", &S::gifBpp, "--GIF-BPP"),
    Bpp("HDR BPP", &S::hdrBpp, "--HDR-BPP"),
    Bpp("ICO BPP", &S::icoBpp, "--ICO-BPP"),
    Bpp("J2K BPP", &S::j2kBpp, "--J2K-BPP"),
    Bpp("JNG BPP", &S::jngBpp, "--JNG-BPP"),
    Bpp("JP2 BPP", &S::jp2Bpp, "--JP2-BPP"),
    Bpp("JPG BPP", &S::jpgBpp, "--JPG-BPP"),
    Number("Output", "JPG Quality", &S::jpgQuality, 95, "--JPG-QUALITY"),
    Coded("Output", "JPG Chroma", &S::jpgChroma, 0, kJpgChroma, "--JPG-CHROMA"),
    Coded("Output", "JPG Save As", &S::jpgSaveAs, 0, kJpgSaveAs, "--JPG-SAVE-AS"),
    Bpp("JXR BPP", &S::jxrBpp, "--JXR-BPP"),
    Bpp("PBM BPP", &S::pbmBpp, "--PBM-BPP"),
    Bpp("PCX BPP", &S::pcxBpp, "--PCX-BPP"),
    Bpp("PFM BPP", &S::pfmBpp, "--PFM-BPP"),
    Bpp("PGM BPP", &S::pgmBpp, "--PGM-BPP"),
    Bpp("PNG BPP", &S::pngBpp, "--PNG-BPP"),
    Compression("PNG Compression", &S::pngCompression, kPngCompression, "--PNG-COMPRESSION"),
    Flag("Output", "PNG Interlaced", &S::pngInterlaced, 0, "--PNG-INTERLACED"),
    Bpp("PPM BPP", &S::ppmBpp, "--PPM-BPP"),
    Bpp("PSD BPP", &S::psdBpp, "--PSD-BPP"),
    Bpp("TGA BPP", &S::tgaBpp, "--TGA-BPP"),
    Compression("TGA Compression", &S::tgaCompression, kTgaCompression, "--TGA-COMPRESSION"),
    Bpp("TIFF BPP", &S::tiffBpp, "--TIFF-BPP"),
    Compression("TIFF Compression", &S::tiffCompression, kTiffCompression, "--TIFF-COMPRESSION"),
    Coded("Output", "TIFF Color Mode", &S::tiffColorMode, 0, kTiffColorMode, "--TIFF-COLOR-MODE"),
    Bpp("WBMP BPP", &S::wbmpBpp, "--WBMP-BPP"),
    Bpp("WEBP BPP", &S::webpBpp, "--WEBP-BPP"),
    Number("Output", "WEBP Quality", &S::webpQuality, 100, "--WEBP-QUALITY"),
    Bpp("XPM BPP", &S::xpmBpp, "--XPM-BPP"),
    // Transform
    Flag("Transform", "Do Image Rotation", &S::doImageRotation, 0),
    Coded("Transform", "Image Rotation Type", &S::imageRotationType, 0, kRotationType,
          "--ROTATION-TYPE"),
    Number("Transform", "Image Rotation", &S::imageRotation, 0, "--ROTATION", &S::doImageRotation),
    Text("Transform", "Image Rotation Back Color", &S::imageRotationBackColor, "000000",
         "--ROTATION-BACK-COLOR"),
    Flag("Transform", "Do Image Resize", &S::doImageResize, 0),
    Number("Transform", "Image Width", &S::imageWidth, 0, "--WIDTH", &S::doImageResize),
    Coded("Transform", "Image Width Unit", &S::imageWidthUnit, 0, kUnits, "--WIDTH-UNIT"),
    Number("Transform", "Image Height", &S::imageHeight, 0, "--HEIGHT", &S::doImageResize),
    Coded("Transform", "Image Height Unit", &S::imageHeightUnit, 0, kUnits, "--HEIGHT-UNIT"),
    Flag("Transform", "Keep Aspect Ratio", &S::keepAspectRatio, 1, "--KEEP-ASPECT-RATIO"),
    Coded("Transform", "Image Resize Type", &S::imageResizeType, 0, kResizeType, "--RESIZE-TYPE"),
    Coded("Transform", "Image Resize Algorithm", &S::imageResizeAlgorithm, 3, kResizeAlgorithm,
          "--RESIZE-ALGORITHM"),
    Flag("Transform", "Do Image Flip Horizontal", &S::doImageFlipHorizontal, 0,
         "--FLIP-HORIZONTAL"),
    Flag("Transform", "Do Image Flip Vertical", &S::doImageFlipVertical, 0, "--FLIP-VERTICAL"),
    // Adjustment
    Flag("Adjustment", "Do Image Color Correction", &S::doImageColorCorrection, 0),
    Number("Adjustment", "Image Brightness", &S::imageBrightness, 0, "--BRIGHTNESS",
           &S::doImageColorCorrection),
    Number("Adjustment", "Image Contrast", &S::imageContrast, 0, "--CONTRAST",
           &S::doImageColorCorrection),
    SettingDef{.group = "Adjustment", .key = "Image Gamma", .field = &S::imageGamma, .numberDefault = 1.0,
     .option = "--GAMMA", .form = F::Decimal, .turnsOn = &S::doImageColorCorrection},
    Flag("Adjustment", "Image Invert", &S::imageInvert, 0, "--INVERT", 1,
         &S::doImageColorCorrection),
    Flag("Adjustment", "Do Image Greyscale", &S::doImageGreyscale, 0, "--GREYSCALE"),
    Flag("Adjustment", "Do Image Threshold", &S::doImageThreshold, 0),
    Number("Adjustment", "Image Threshold", &S::imageThreshold, 0, "--THRESHOLD",
           &S::doImageThreshold),
    Flag("Adjustment", "Do Image Dither", &S::doImageDither, 0),
    SettingDef{.group = "Adjustment", .key = "Image Dither Algorithm", .field = &S::imageDitherAlgorithm,
     .keywords = kDitherAlgorithm, .inputKeywords = kDitherAlgorithm, .option = "--DITHER",
     .form = F::Keyword, .turnsOn = &S::doImageDither},
    // Frame
    Coded("Frame", "Do Frame", &S::doFrame, 0, kFrameKind),
    Number("Frame", "Solid Left", &S::solidLeft, 0, "--FR-SOLID-LEFT", &S::doFrame),
    Number("Frame", "Solid Right", &S::solidRight, 0, "--FR-SOLID-RIGHT", &S::doFrame),
    Number("Frame", "Solid Top", &S::solidTop, 0, "--FR-SOLID-TOP", &S::doFrame),
    Number("Frame", "Solid Bottom", &S::solidBottom, 0, "--FR-SOLID-BOTTOM", &S::doFrame),
    Text("Frame", "Solid Left Color", &S::solidLeftColor, "000000", "--FR-SOLID-LEFT-COLOR"),
    Text("Frame", "Solid Right Color", &S::solidRightColor, "000000", "--FR-SOLID-RIGHT-COLOR"),
    Text("Frame", "Solid Top Color", &S::solidTopColor, "000000", "--FR-SOLID-TOP-COLOR"),
    Text("Frame", "Solid Bottom Color", &S::solidBottomColor, "000000", "--FR-SOLID-BOTTOM-COLOR"),
    Number("Frame", "Solid Opacity", &S::solidOpacity, 255, "--FR-SOLID-OPACITY"),
    // Watermark
    Coded("Watermark", "Do Watermark", &S::doWatermark, 0, kWatermarkKind),
    Text("Watermark", "Text", &S::text, "Copyright (c) Orvandel", "--WM-TEXT", &S::doWatermark, 1),
    Text("Watermark", "Fonts", &S::fonts, "Arial,Tahoma,Verdana"),
    Text("Watermark", "Font", &S::font, "Arial", "--WM-FONT"),
    Number("Watermark", "Font Size", &S::fontSize, 14, "--WM-FONT-SIZE"),
    Number("Watermark", "Font Leading", &S::fontLeading, 0, "--WM-FONT-LEADING"),
    Text("Watermark", "Font Colors", &S::fontColors, kColorList),
    Text("Watermark", "Font Color", &S::fontColor, "FFFFFF", "--WM-FONT-COLOR"),
    Coded("Watermark", "Font Style", &S::fontStyle, 0, kFontStyle, "--WM-FONT-STYLE"),
    Coded("Watermark", "Font Effect", &S::fontEffect, 0, kFontEffect, "--WM-FONT-EFFECT"),
    Flag("Watermark", "Text Antialiasing", &S::textAntialiasing, 0, "--WM-TEXT-ANTIALIASING"),
    Coded("Watermark", "Text Alignment", &S::textAlignment, 0, kAlignment, "--WM-TEXT-ALIGNMENT"),
    Number("Watermark", "Text Padding", &S::textPadding, 0, "--WM-TEXT-PADDING"),
    Number("Watermark", "Text Opacity", &S::textOpacity, 255, "--WM-TEXT-OPACITY"),
    Text("Watermark", "Back Colors", &S::backColors, kColorList),
    Text("Watermark", "Back Color", &S::backColor, "000000", "--WM-BACK-COLOR"),
    Number("Watermark", "Back Opacity", &S::backOpacity, 1, "--WM-BACK-OPACITY"),
    Coded("Watermark", "Text Boundary", &S::textBoundary, 0, kBoundary, "--WM-TEXT-BOUNDARY"),
    Coded("Watermark", "Text Position", &S::textPosition, 8, kPosition, "--WM-TEXT-POSITION"),
    Number("Watermark", "Text X Offset", &S::textXOffset, 10, "--WM-TEXT-X-OFFSET"),
    Number("Watermark", "Text Y Offset", &S::textYOffset, 10, "--WM-TEXT-Y-OFFSET"),
    Number("Watermark", "Text Rotation", &S::textRotation, 0, "--WM-TEXT-ROTATION"),
    Coded("Watermark", "Text Size", &S::textSize, 0, kWatermarkSize, "--WM-TEXT-SIZE"),
    Text("Watermark", "Image", &S::image, "", "--WM-IMAGE", &S::doWatermark, 2),
    Flag("Watermark", "Image Greyscale", &S::imageGreyscale, 0, "--WM-IMAGE-GREYSCALE"),
    Number("Watermark", "Image Opacity", &S::imageOpacity, 255, "--WM-IMAGE-OPACITY"),
    Coded("Watermark", "Image Boundary", &S::imageBoundary, 0, kBoundary, "--WM-IMAGE-BOUNDARY"),
    Coded("Watermark", "Image Position", &S::imagePosition, 8, kPosition, "--WM-IMAGE-POSITION"),
    Number("Watermark", "Image X Offset", &S::imageXOffset, 10, "--WM-IMAGE-X-OFFSET"),
    Number("Watermark", "Image Y Offset", &S::imageYOffset, 10, "--WM-IMAGE-Y-OFFSET"),
    Number("Watermark", "Image Rotation", &S::watermarkImageRotation, 0, "--WM-IMAGE-ROTATION"),
    Coded("Watermark", "Image Size", &S::imageSize, 0, kWatermarkSize, "--WM-IMAGE-SIZE"),
    // Advanced
    Text("Advanced", "Filename Mask", &S::filenameMask, "%filename%.%ext%", "--FILENAME-MASK"),
    Coded("Advanced", "File Timestamp", &S::fileTimestamp, 0, kTimestamp, "--FILE-TIMESTAMP"),
    Dynamic("Advanced", "Custom Timestamp", &S::customTimestamp, DynamicDefault::CurrentTime,
            "--FILE-TIMESTAMP-CUSTOM"),
    Number("Advanced", "Out Folders History", &S::outFoldersHistory, 1),
    Number("Advanced", "Out Folders Number", &S::outFoldersNumber, 5),
    Flag("Advanced", "Keep Subfolders", &S::keepSubfolders, 1, "--NO-SUBFOLDERS", 0),
    Number("Advanced", "Conversion Jobs", &S::conversionJobs, 0, "--JOBS"),
    // File
    Text("File", "Recent Out Folders", &S::recentOutFolders, ""),
};

// True when `word` is one of the "|"-separated keywords of a list entry.
bool EntryHasKeyword(std::string_view entry, std::string_view word) {
  while (true) {
    const size_t bar = entry.find('|');
    if (entry.substr(0, bar) == word) return true;
    if (bar == std::string_view::npos) return false;
    entry.remove_prefix(bar + 1);
  }
}

}  // namespace

std::span<const SettingDef> SettingTable() { return kTable; }

const SettingDef* FindSetting(std::string_view group, std::string_view key) {
  for (const SettingDef& def : kTable)
    if (EqualsIgnoringCase(def.group, group) && EqualsIgnoringCase(def.key, key)) return &def;
  return nullptr;
}

const SettingDef* FindOption(std::string_view upperName) {
  if (upperName.empty()) return nullptr;
  for (const SettingDef& def : kTable)
    if (def.option == upperName) return &def;
  return nullptr;
}

int32_t KeywordToCode(KeywordList list, std::string_view text) {
  const std::string upper = AsciiUpper(text);
  for (size_t i = 0; i < list.size(); ++i)
    if (EntryHasKeyword(list[i], upper)) return static_cast<int32_t>(i);
  return 0;
}

std::string CodeToKeyword(const SettingDef& def, int32_t code) {
  if (code < 0 || static_cast<size_t>(code) >= def.keywords.size()) return {};
  return AsciiLower(def.keywords[code]);
}

std::string CurrentKeyword(const Settings& settings, std::string_view group,
                           std::string_view key) {
  const SettingDef* def = FindSetting(group, key);
  if (!def) return {};
  const int32_t code = std::visit(
      [&](auto member) -> int32_t {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_integral_v<T>) return settings.*member;
        return -1;
      },
      def->field);
  return CodeToKeyword(*def, code);
}

}  // namespace tolvane
