/*
 * Holds the one table of settings. Each row ties a settings-file entry (group and key) to its
 * member of Settings, its default, its console option and its row in the preferences dialog. Small
 * builder functions fill the common shapes of a SettingDef, and kTable lists every row in a fixed
 * order. The look-ups below search it front to back, so the first matching row wins. Keyword
 * settings store a code, which is the index into a keyword list: KeywordToCode reads it from text
 * and CodeToKeyword writes it back.
 */
#include "settings/setting_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "text/string_util.h"

namespace tolvane {
namespace {

// Builds a fixed-size array of string views from its arguments, so each list's length follows from
// its entries and an entry's index is the code it stands for.
template <typename... Words>
constexpr auto List(Words... words) {
  return std::array<std::string_view, sizeof...(Words)>{words...};
}

// The five compression settings read their keyword from one shared list. Its entries
// are the codes in order; "|" separates the keywords that share a code.
constexpr auto kCompressionInput = List("NONE", "RLE|ZIP|ZLIB1|CCITTFAX3", "PIZ|ZLIB6|CCITTFAX4",
                                        "PXR24|ZLIB9|PACKBITS", "B44|DEFLATE", "ADOBEDEFLATE",
                                        "LZW", "JPEG", "LOGLUV");

// The keyword lists are upper case, and a keyword's position is its code, so reordering a list
// changes what every stored code means.
constexpr auto kFrameLoading = List("ALL", "FIRST", "MIDDLE", "LAST", "RANDOM", "LARGEST",
                                    "SMALLEST");
constexpr auto kBmpCompression = List("NONE", "RLE");
constexpr auto kBmpColorTable = List("AUTO", "EXACT");
constexpr auto kExrCompression = List("NONE", "ZIP", "PIZ", "PXR24", "B44");
// Text is upper-cased before it is matched, so "medium" selects code 2.
constexpr auto kJpgChroma = List("NONE", "LOW", "MEDIUM", "HIGH");
constexpr auto kJpgSaveAs = List("STANDARD", "SIMPLE", "OPTIMIZED", "PROGRESSIVE");
// Each format's compression list puts its keywords at the same index as the shared input list.
// "ZLIB6" is entry 2 of both, so a value read as code 2 is written back as "zlib6".
constexpr auto kPngCompression = List("NONE", "ZLIB1", "ZLIB6", "ZLIB9");
constexpr auto kTgaCompression = List("NONE", "RLE");
// Every keyword here sits at the index of the shared entry that holds it: DEFLATE at 4 beside
// "B44|DEFLATE", LZW at 6, LOGLUV at 8.
constexpr auto kTiffCompression = List("NONE", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE",
                                       "ADOBEDEFLATE", "LZW", "JPEG", "LOGLUV");
constexpr auto kTiffColorMode = List("RGB", "CMYK", "LAB");
constexpr auto kRotationType = List("SIMPLE", "ADVANCED");
// Shared by the width and height unit rows: code 0 is PIXELS and code 1 is PERCENT.
constexpr auto kUnits = List("PIXELS", "PERCENT");
constexpr auto kResizeType = List("ALLIMAGES", "LARGEIMAGES");
// The table's default resize algorithm, code 3, is BICUBIC.
constexpr auto kResizeAlgorithm = List("BOX", "BILINEAR", "BSPLINE", "BICUBIC", "CATMULLROM",
                                       "LANCZOS");
constexpr auto kDitherAlgorithm = List("FS", "BAYER4", "BAYER8", "BAYER16", "CLUSTER6", "CLUSTER8",
                                       "CLUSTER16");
constexpr auto kFrameKind = List("NONE", "SOLID");
// Codes 1 and 2, TEXT and IMAGE, are the switch values that the Watermark Text and Watermark Image
// rows pass with doWatermark.
constexpr auto kWatermarkKind = List("NONE", "TEXT", "IMAGE");
constexpr auto kFontStyle = List("REGULAR", "BOLD", "ITALIC", "BOLDITALIC");
constexpr auto kFontEffect = List("NONE", "UNDERLINE", "STRIKETHROUGHT");
constexpr auto kAlignment = List("LEFT", "CENTER", "RIGHT");
constexpr auto kBoundary = List("IMAGE", "FRAME");
// The nine positions run by rows from the top left; code 8 is BOTTOMRIGHT, the default of both
// watermark positions.
constexpr auto kPosition = List("TOPLEFT", "TOPCENTER", "TOPRIGHT", "MIDDLELEFT", "MIDDLECENTER",
                                "MIDDLERIGHT", "BOTTOMLEFT", "BOTTOMCENTER", "BOTTOMRIGHT");
constexpr auto kWatermarkSize = List("FIXED");
// Code 2, CUSTOM, is the value that enables the Custom Timestamp row through its enabledWhen.
constexpr auto kTimestamp = List("CURRENT", "ORIGINAL", "CUSTOM");
// Code 0, ASK, is the table's default for Existing Files.
constexpr auto kExistingFiles = List("ASK", "REPLACE", "KEEP", "RENAME");

// Nine colour texts of six hexadecimal digits each, separated by commas. It is the default of both
// colour list settings.
constexpr std::string_view kColorList =
    "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF";

// Item texts of the preferences dialog (keys of the text group "Preferences").
constexpr auto kUpdateRangeItems = List("Every day", "Every week", "Every month", "Every 3 months",
                                        "Every 6 months", "Never");
// Item lists give the text shown for each code, in code order: Update Range's default 2 shows
// "Every month", and UI Size's default 2 shows "Large".
constexpr auto kIconSizeItems = List("Small", "Medium", "Large", "Extra Large", "Huge");
constexpr auto kFrameLoadingItems = List("All Frames", "First Frame", "Middle Frame", "Last Frame",
                                         "Random Frame", "Largest Frame", "Smallest Frame");
constexpr auto kNoneOrRleItems = List("None", "RLE");
constexpr auto kColorTableItems = List("Auto", "Exact");
constexpr auto kExrCompressionItems = List("None", "ZIP", "PIZ", "PXR24", "B44");
constexpr auto kChromaItems = List("None", "Low", "Medium", "High");
constexpr auto kSaveAsItems = List("Baseline Standard", "Baseline Simple", "Baseline Optimized",
                                   "Progressive");
constexpr auto kPngCompressionItems = List("None", "ZLIB1", "ZLIB6", "ZLIB9");
constexpr auto kTiffCompressionItems = List("None", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE",
                                            "ADOBEDEFLATE", "LZW", "JPEG", "LOGLUV");
constexpr auto kColorModeItems = List("RGB", "CMYK");
constexpr auto kRotationTypeItems = List("Simple Rotation", "Advanced Rotation");
constexpr auto kUnitItems = List("Pixels", "Percent");
// One-item lists name the unit shown beside a number field.
constexpr auto kPixelsItems = List("Pixels");
constexpr auto kPerFileItems = List("Per File");
constexpr auto kPointsItems = List("Points");
constexpr auto kResizeTypeItems = List("All Images", "Large Images");
constexpr auto kResizeAlgorithmItems = List("Box", "Bilinear", "Bspline", "Bicubic", "Catmullrom",
                                            "Lanczos");
constexpr auto kDitherItems = List("FS", "Bayer4", "Bayer8", "Bayer16", "Cluster6", "Cluster8",
                                   "Cluster16");
constexpr auto kFrameItems = List("None", "Frame Solid");
constexpr auto kWatermarkItems = List("None", "Watermark Text", "Watermark Image");
constexpr auto kFontStyleItems = List("Regular", "Bold", "Italic", "Bold Italic");
constexpr auto kFontEffectItems = List("None", "Underline", "Strikeout");
constexpr auto kAlignmentItems = List("Align Left", "Align Center", "Align Right");
constexpr auto kBoundaryItems = List("Bound Image", "Bound Frame");
constexpr auto kPositionItems = List("Top-Left", "Top-Center", "Top-Right", "Middle-Left",
                                     "Middle-Center", "Middle-Right", "Bottom-Left",
                                     "Bottom-Center", "Bottom-Right");
constexpr auto kSizeItems = List("Fixed");
constexpr auto kTimestampItems = List("Current", "Original", "Custom");
// Indexed by the Out Folders History value, whose default 1 shows "Keep Folders".
constexpr auto kFolderHistoryItems = List("Clean On Exit", "Keep Folders");
constexpr auto kExistingFilesItems = List("Ask", "Replace", "Keep", "Rename");

// The sub-panels of the frame and watermark pages, named after the items that show them.
constexpr std::string_view kSolidPanel = "Frame Solid";
constexpr std::string_view kTextPanel = "Watermark Text";
constexpr std::string_view kImagePanel = "Watermark Image";

using S = Settings;
using F = OptionForm;
using C = DialogControl;

// `def` shown in the preferences dialog as `row`.
SettingDef Shown(SettingDef def, DialogRow row) {
  // Takes `def` by value and returns the altered copy, so the builders nest as
  // Shown(Ranged(Number(...), ...), ...).
  def.dialog = row;
  return def;
}

// `def` with its valid range.
SettingDef Ranged(SettingDef def, double minimum, double maximum) {
  // Overwrites whatever bounds the builder left. WithinRange checks values against them and
  // RangeText shows them.
  def.minimum = minimum;
  def.maximum = maximum;
  return def;
}

// A bit-depth setting of an output format, shown in the format's sub-panel; the
// key's first word names the format.
SettingDef Bpp(std::string_view key, int32_t S::*field, std::string_view option) {
  // The panel is the key up to its first blank, so "JPG BPP" gives panel "JPG". A key without a
  // blank would give the whole key.
  return {.group = "Output", .key = key, .field = field, .option = option, .form = F::Integer,
          .dialog = {.control = C::BitDepth, .label = "Bits Per Pixel",
                     .panel = key.substr(0, key.find(' '))}};
}

// A compression setting: its own list for echoing, the shared list for reading.
SettingDef Compression(std::string_view key, int32_t S::*field, KeywordList own,
                       std::string_view option, KeywordList items) {
  // The shared input list lets any keyword of a code be read for every format, while echoing uses
  // the format's own list. For BMP, "ZIP" reads as code 1 through the shared list, and code 1 is
  // written back as "rle".
  return {.group = "Output", .key = key, .field = field, .keywords = own,
          .inputKeywords = kCompressionInput, .option = option, .form = F::Keyword,
          .dialog = {.control = C::Choice, .label = "Compression", .items = items,
                     .panel = key.substr(0, key.find(' '))}};
}

// The setting has form Keyword, and so a console option, only when `option` is given; otherwise
// its form is None. Reading and echoing use the same list.
SettingDef Coded(std::string_view group, std::string_view key, SettingField field, double def,
                 KeywordList words, std::string_view option = {}) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .keywords = words,
          .inputKeywords = words, .option = option,
          .form = option.empty() ? F::None : F::Keyword};
}

// An integer setting. turnsOn and switchValue are stored as given; in kTable, rows pass the Do
// field of their feature, such as Image Rotation with doImageRotation.
SettingDef Number(std::string_view group, std::string_view key, SettingField field, double def,
                  std::string_view option = {}, int8_t S::*turnsOn = nullptr,
                  int8_t switchValue = 1) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Integer, .turnsOn = turnsOn,
          .switchValue = switchValue};
}

// flagValue is stored beside the default. Keep Subfolders passes 0 with the option --NO-SUBFOLDERS
// while its default stays 1.
SettingDef Flag(std::string_view group, std::string_view key, int8_t S::*field, double def,
                std::string_view option = {}, int8_t flagValue = 1,
                int8_t S::*turnsOn = nullptr) {
  return {.group = group, .key = key, .field = field, .numberDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Flag, .flagValue = flagValue,
          .turnsOn = turnsOn};
}

// Text defaults are kept as text. The colour rows pass six-digit colour texts such as "FFFFFF",
// and the list rows pass comma-separated ones such as kColorList.
SettingDef Text(std::string_view group, std::string_view key, std::string S::*field,
                std::string_view def, std::string_view option = {},
                int8_t S::*turnsOn = nullptr, int8_t switchValue = 1) {
  return {.group = group, .key = key, .field = field, .textDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Text, .turnsOn = turnsOn,
          .switchValue = switchValue};
}

// The default comes from `def`, such as DynamicDefault::CurrentTime, rather than from
// numberDefault. With an option, the setting reads as an integer.
SettingDef Dynamic(std::string_view group, std::string_view key, SettingField field,
                   DynamicDefault def, std::string_view option = {}) {
  return {.group = group, .key = key, .field = field, .dynamicDefault = def, .option = option,
          .form = option.empty() ? F::None : F::Integer};
}

// Each row is made by a builder above, then wrapped by Ranged and Shown where it has a range or a
// dialog row. Table order is the order SettingTable hands out and the order in which FindSetting
// and FindOption search, so the first matching row wins. In each row here, enabledBy names a key
// of the same group, and enabledWhen gives the code that enables the row: Custom Timestamp is
// enabled when File Timestamp holds 2. Image Gamma and Image Dither Algorithm are plain
// SettingDefs, because no builder combines their form with turnsOn.
const std::array kTable = {
    // General
    Number("General", "CFG", &S::cfg, kCurrentSettingsVersion),
    Shown(Text("General", "Language", &S::language, "en"),
          {.control = C::Language, .label = "Language"}),
    Shown(Number("General", "Update Range", &S::updateRange, 2),
          {.control = C::Choice, .label = "Check For Updates", .items = kUpdateRangeItems}),
    Dynamic("General", "Update Date", &S::updateDate, DynamicDefault::CurrentTime),
    Shown(Flag("General", "Save Window Position", &S::saveWindowPosition, 1),
          {.control = C::Check, .label = "Save window position"}),
    // Window, in the order the settings file holds it; X and Y are centred by ResetSettings.
    Flag("Window", "IsMaximized", &S::isMaximized, 0),
    Number("Window", "Width", &S::width, 510),
    Number("Window", "Height", &S::height, 330),
    Number("Window", "X", &S::x, 100),
    Number("Window", "Y", &S::y, 100),
    Number("Window", "Preferences Width", &S::preferencesWidth, 0),
    Number("Window", "Preferences Height", &S::preferencesHeight, 0),
    // Interface
    Shown(Text("Interface", "UI Theme", &S::uiTheme, "handdrawn"),
          {.control = C::Theme, .label = "UI Theme"}),
    Shown(Number("Interface", "UI Size", &S::uiSize, 2),
          {.control = C::Choice, .label = "UI Size", .items = kIconSizeItems}),
    // Input
    Shown(Text("Input", "Format", &S::inputFormat, "ico"),
          {.control = C::InputFormat, .label = "Input Format"}),
    Shown(Coded("Input", "ICO Frame Loading", &S::icoFrameLoading, 0, kFrameLoading,
                "--ICO-FRAME-LOADING"),
          {.control = C::Choice, .label = "Frame Loading", .items = kFrameLoadingItems,
           .panel = "ico"}),
    Shown(Text("Input", "Image Numbers", &S::imageNumbers, "", "--IMAGE"),
          {.control = C::Text, .label = "Image Numbers", .panel = "ico"}),
    Shown(Flag("Input", "Follow Links", &S::followLinks, 0, "--FOLLOW-LINKS"),
          {.control = C::Check, .label = "Follow Links", .panel = "ico"}),
    // Output
    Shown(Text("Output", "Format", &S::outputFormat, "bmp"),
          {.control = C::OutputFormat, .label = "Output Format"}),
    Bpp("BMP BPP", &S::bmpBpp, "--BMP-BPP"),
    Compression("BMP Compression", &S::bmpCompression, kBmpCompression, "--BMP-COMPRESSION",
                kNoneOrRleItems),
    Shown(Coded("Output", "BMP Color Table", &S::bmpColorTable, 0, kBmpColorTable,
                "--BMP-COLOR-TABLE"),
          {.control = C::Choice, .label = "Color Table", .items = kColorTableItems,
           .panel = "bmp"}),
    Bpp("DDS BPP", &S::ddsBpp, "--DDS-BPP"),
    Bpp("EXR BPP", &S::exrBpp, "--EXR-BPP"),
    Compression("EXR Compression", &S::exrCompression, kExrCompression, "--EXR-COMPRESSION",
                kExrCompressionItems),
    Bpp("GIF BPP", &S::gifBpp, "--GIF-BPP"),
    Bpp("HDR BPP", &S::hdrBpp, "--HDR-BPP"),
    Bpp("ICO BPP", &S::icoBpp, "--ICO-BPP"),
    Bpp("J2K BPP", &S::j2kBpp, "--J2K-BPP"),
    Bpp("JNG BPP", &S::jngBpp, "--JNG-BPP"),
    Bpp("JP2 BPP", &S::jp2Bpp, "--JP2-BPP"),
    Bpp("JPG BPP", &S::jpgBpp, "--JPG-BPP"),
    Shown(Ranged(Number("Output", "JPG Quality", &S::jpgQuality, 95, "--JPG-QUALITY"), 1, 100),
          {.control = C::Slider, .label = "Image Quality", .panel = "jpg"}),
    Shown(Coded("Output", "JPG Chroma", &S::jpgChroma, 0, kJpgChroma, "--JPG-CHROMA"),
          {.control = C::Choice, .label = "Chroma Subsampling", .items = kChromaItems,
           .panel = "jpg"}),
    Shown(Coded("Output", "JPG Save As", &S::jpgSaveAs, 0, kJpgSaveAs, "--JPG-SAVE-AS"),
          {.control = C::Choice, .label = "Save As", .items = kSaveAsItems, .panel = "jpg"}),
    Bpp("JXR BPP", &S::jxrBpp, "--JXR-BPP"),
    Bpp("PBM BPP", &S::pbmBpp, "--PBM-BPP"),
    Bpp("PCX BPP", &S::pcxBpp, "--PCX-BPP"),
    Bpp("PFM BPP", &S::pfmBpp, "--PFM-BPP"),
    Bpp("PGM BPP", &S::pgmBpp, "--PGM-BPP"),
    Bpp("PNG BPP", &S::pngBpp, "--PNG-BPP"),
    Compression("PNG Compression", &S::pngCompression, kPngCompression, "--PNG-COMPRESSION",
                kPngCompressionItems),
    Shown(Flag("Output", "PNG Interlaced", &S::pngInterlaced, 0, "--PNG-INTERLACED"),
          {.control = C::Check, .label = "Interlaced", .panel = "png"}),
    Bpp("PPM BPP", &S::ppmBpp, "--PPM-BPP"),
    Bpp("PSD BPP", &S::psdBpp, "--PSD-BPP"),
    Bpp("TGA BPP", &S::tgaBpp, "--TGA-BPP"),
    Compression("TGA Compression", &S::tgaCompression, kTgaCompression, "--TGA-COMPRESSION",
                kNoneOrRleItems),
    Bpp("TIFF BPP", &S::tiffBpp, "--TIFF-BPP"),
    Compression("TIFF Compression", &S::tiffCompression, kTiffCompression, "--TIFF-COMPRESSION",
                kTiffCompressionItems),
    Shown(Coded("Output", "TIFF Color Mode", &S::tiffColorMode, 0, kTiffColorMode,
                "--TIFF-COLOR-MODE"),
          {.control = C::Choice, .label = "Color Mode", .items = kColorModeItems,
           .panel = "tiff"}),
    Bpp("WBMP BPP", &S::wbmpBpp, "--WBMP-BPP"),
    Bpp("WEBP BPP", &S::webpBpp, "--WEBP-BPP"),
    Shown(Ranged(Number("Output", "WEBP Quality", &S::webpQuality, 100, "--WEBP-QUALITY"), 1, 100),
          {.control = C::Slider, .label = "Image Quality", .panel = "webp"}),
    Bpp("XPM BPP", &S::xpmBpp, "--XPM-BPP"),
    // Transform
    Shown(Flag("Transform", "Do Image Rotation", &S::doImageRotation, 0),
          {.control = C::Check, .label = "Image Rotation"}),
    Shown(Coded("Transform", "Image Rotation Type", &S::imageRotationType, 0, kRotationType,
                "--ROTATION-TYPE"),
          {.control = C::Choice, .label = "Rotation Type", .items = kRotationTypeItems,
           .enabledBy = "Do Image Rotation"}),
    Shown(Ranged(Number("Transform", "Image Rotation", &S::imageRotation, 0, "--ROTATION",
                        &S::doImageRotation),
                 0, 360),
          {.control = C::Slider, .label = "Rotation Angle", .enabledBy = "Do Image Rotation"}),
    Shown(Text("Transform", "Image Rotation Back Color", &S::imageRotationBackColor, "000000",
               "--ROTATION-BACK-COLOR"),
          {.control = C::Color, .label = "Background Color", .enabledBy = "Do Image Rotation"}),
    Shown(Flag("Transform", "Do Image Resize", &S::doImageResize, 0),
          {.control = C::Check, .label = "Image Resize"}),
    Shown(Number("Transform", "Image Width", &S::imageWidth, 0, "--WIDTH", &S::doImageResize),
          {.control = C::Number, .label = "Image Width", .items = kUnitItems,
           .enabledBy = "Do Image Resize"}),
    Shown(Coded("Transform", "Image Width Unit", &S::imageWidthUnit, 0, kUnits, "--WIDTH-UNIT"),
          {.control = C::Unit, .enabledBy = "Do Image Resize"}),
    Shown(Number("Transform", "Image Height", &S::imageHeight, 0, "--HEIGHT", &S::doImageResize),
          {.control = C::Number, .label = "Image Height", .items = kUnitItems,
           .enabledBy = "Do Image Resize"}),
    Shown(Coded("Transform", "Image Height Unit", &S::imageHeightUnit, 0, kUnits, "--HEIGHT-UNIT"),
          {.control = C::Unit, .enabledBy = "Do Image Resize"}),
    Shown(Flag("Transform", "Keep Aspect Ratio", &S::keepAspectRatio, 1, "--KEEP-ASPECT-RATIO"),
          {.control = C::Check, .label = "Keep Aspect Ratio", .enabledBy = "Do Image Resize"}),
    Shown(Coded("Transform", "Image Resize Type", &S::imageResizeType, 0, kResizeType,
                "--RESIZE-TYPE"),
          {.control = C::Choice, .label = "Resize Type", .items = kResizeTypeItems,
           .enabledBy = "Do Image Resize"}),
    Shown(Coded("Transform", "Image Resize Algorithm", &S::imageResizeAlgorithm, 3,
                kResizeAlgorithm, "--RESIZE-ALGORITHM"),
          {.control = C::Choice, .label = "Resize Algorithm", .items = kResizeAlgorithmItems,
           .enabledBy = "Do Image Resize"}),
    Shown(Flag("Transform", "Do Image Flip Horizontal", &S::doImageFlipHorizontal, 0,
               "--FLIP-HORIZONTAL"),
          {.control = C::Check, .label = "Image Flip Horizontal"}),
    Shown(Flag("Transform", "Do Image Flip Vertical", &S::doImageFlipVertical, 0,
               "--FLIP-VERTICAL"),
          {.control = C::Check, .label = "Image Flip Vertical"}),
    // Adjustment
    Flag("Adjustment", "Do Image Color Correction", &S::doImageColorCorrection, 0),
    Shown(Ranged(Number("Adjustment", "Image Brightness", &S::imageBrightness, 0, "--BRIGHTNESS",
                        &S::doImageColorCorrection),
                 -100, 100),
          {.control = C::Slider, .label = "Image Brightness"}),
    Shown(Ranged(Number("Adjustment", "Image Contrast", &S::imageContrast, 0, "--CONTRAST",
                        &S::doImageColorCorrection),
                 -100, 100),
          {.control = C::Slider, .label = "Image Contrast"}),
    Shown(Ranged(SettingDef{.group = "Adjustment", .key = "Image Gamma", .field = &S::imageGamma,
                            .numberDefault = 1.0, .option = "--GAMMA", .form = F::Decimal,
                            .turnsOn = &S::doImageColorCorrection},
                 0.01, 9.99),
          {.control = C::Gamma, .label = "Image Gamma"}),
    Shown(Flag("Adjustment", "Image Invert", &S::imageInvert, 0, "--INVERT", 1,
               &S::doImageColorCorrection),
          {.control = C::Check, .label = "Image Invert"}),
    Shown(Flag("Adjustment", "Do Image Greyscale", &S::doImageGreyscale, 0, "--GREYSCALE"),
          {.control = C::Check, .label = "Image Greyscale"}),
    Shown(Flag("Adjustment", "Do Image Threshold", &S::doImageThreshold, 0),
          {.control = C::Check, .label = "Image Threshold"}),
    Shown(Ranged(Number("Adjustment", "Image Threshold", &S::imageThreshold, 0, "--THRESHOLD",
                        &S::doImageThreshold),
                 0, 255),
          {.control = C::Slider, .label = "Threshold Level", .enabledBy = "Do Image Threshold"}),
    Shown(Flag("Adjustment", "Do Image Dither", &S::doImageDither, 0),
          {.control = C::Check, .label = "Image Dither"}),
    Shown(SettingDef{.group = "Adjustment", .key = "Image Dither Algorithm",
                     .field = &S::imageDitherAlgorithm, .keywords = kDitherAlgorithm,
                     .inputKeywords = kDitherAlgorithm, .option = "--DITHER", .form = F::Keyword,
                     .turnsOn = &S::doImageDither},
          {.control = C::Choice, .label = "Dither Algorithm", .items = kDitherItems,
           .enabledBy = "Do Image Dither"}),
    // Frame
    Shown(Coded("Frame", "Do Frame", &S::doFrame, 0, kFrameKind),
          {.control = C::Choice, .label = "Frame Type", .items = kFrameItems}),
    Shown(Number("Frame", "Solid Left", &S::solidLeft, 0, "--FR-SOLID-LEFT", &S::doFrame),
          {.control = C::Number, .label = "Left", .items = kPixelsItems, .panel = kSolidPanel}),
    Shown(Number("Frame", "Solid Right", &S::solidRight, 0, "--FR-SOLID-RIGHT", &S::doFrame),
          {.control = C::Number, .label = "Right", .items = kPixelsItems, .panel = kSolidPanel}),
    Shown(Number("Frame", "Solid Top", &S::solidTop, 0, "--FR-SOLID-TOP", &S::doFrame),
          {.control = C::Number, .label = "Top", .items = kPixelsItems, .panel = kSolidPanel}),
    Shown(Number("Frame", "Solid Bottom", &S::solidBottom, 0, "--FR-SOLID-BOTTOM", &S::doFrame),
          {.control = C::Number, .label = "Bottom", .items = kPixelsItems, .panel = kSolidPanel}),
    Shown(Text("Frame", "Solid Left Color", &S::solidLeftColor, "000000", "--FR-SOLID-LEFT-COLOR"),
          {.control = C::Color, .label = "Left Color", .panel = kSolidPanel}),
    Shown(Text("Frame", "Solid Right Color", &S::solidRightColor, "000000",
               "--FR-SOLID-RIGHT-COLOR"),
          {.control = C::Color, .label = "Right Color", .panel = kSolidPanel}),
    Shown(Text("Frame", "Solid Top Color", &S::solidTopColor, "000000", "--FR-SOLID-TOP-COLOR"),
          {.control = C::Color, .label = "Top Color", .panel = kSolidPanel}),
    Shown(Text("Frame", "Solid Bottom Color", &S::solidBottomColor, "000000",
               "--FR-SOLID-BOTTOM-COLOR"),
          {.control = C::Color, .label = "Bottom Color", .panel = kSolidPanel}),
    Shown(Ranged(Number("Frame", "Solid Opacity", &S::solidOpacity, 255, "--FR-SOLID-OPACITY"), 1,
                 255),
          {.control = C::Slider, .label = "Opacity", .panel = kSolidPanel}),
    // Watermark
    Shown(Coded("Watermark", "Do Watermark", &S::doWatermark, 0, kWatermarkKind),
          {.control = C::Choice, .label = "Watermark Type", .items = kWatermarkItems}),
    Shown(Text("Watermark", "Text", &S::text, "Copyright (c) Orvandel", "--WM-TEXT",
               &S::doWatermark, 1),
          {.control = C::Text, .label = "Text", .panel = kTextPanel}),
    Text("Watermark", "Fonts", &S::fonts, "Arial,Tahoma,Verdana"),
    Shown(Text("Watermark", "Font", &S::font, "Arial", "--WM-FONT"),
          {.control = C::FontList, .label = "Font", .panel = kTextPanel, .list = "Fonts"}),
    Shown(Number("Watermark", "Font Size", &S::fontSize, 14, "--WM-FONT-SIZE"),
          {.control = C::Number, .label = "Font Size", .items = kPointsItems,
           .panel = kTextPanel}),
    Shown(Number("Watermark", "Font Leading", &S::fontLeading, 0, "--WM-FONT-LEADING"),
          {.control = C::Number, .label = "Font Leading", .items = kPixelsItems,
           .panel = kTextPanel}),
    Text("Watermark", "Font Colors", &S::fontColors, kColorList),
    Shown(Text("Watermark", "Font Color", &S::fontColor, "FFFFFF", "--WM-FONT-COLOR"),
          {.control = C::ColorList, .label = "Font Color", .panel = kTextPanel,
           .list = "Font Colors"}),
    Shown(Coded("Watermark", "Font Style", &S::fontStyle, 0, kFontStyle, "--WM-FONT-STYLE"),
          {.control = C::Choice, .label = "Font Style", .items = kFontStyleItems,
           .panel = kTextPanel}),
    Shown(Coded("Watermark", "Font Effect", &S::fontEffect, 0, kFontEffect, "--WM-FONT-EFFECT"),
          {.control = C::Choice, .label = "Font Effect", .items = kFontEffectItems,
           .panel = kTextPanel}),
    Shown(Flag("Watermark", "Text Antialiasing", &S::textAntialiasing, 0,
               "--WM-TEXT-ANTIALIASING"),
          {.control = C::Check, .label = "Antialiasing", .panel = kTextPanel}),
    Shown(Coded("Watermark", "Text Alignment", &S::textAlignment, 0, kAlignment,
                "--WM-TEXT-ALIGNMENT"),
          {.control = C::Choice, .label = "Text Alignment", .items = kAlignmentItems,
           .panel = kTextPanel}),
    Shown(Number("Watermark", "Text Padding", &S::textPadding, 0, "--WM-TEXT-PADDING"),
          {.control = C::Number, .label = "Text Padding", .items = kPixelsItems,
           .panel = kTextPanel}),
    Shown(Ranged(Number("Watermark", "Text Opacity", &S::textOpacity, 255, "--WM-TEXT-OPACITY"),
                 1, 255),
          {.control = C::Slider, .label = "Text Opacity", .panel = kTextPanel}),
    Text("Watermark", "Back Colors", &S::backColors, kColorList),
    Shown(Text("Watermark", "Back Color", &S::backColor, "000000", "--WM-BACK-COLOR"),
          {.control = C::ColorList, .label = "Background Color", .panel = kTextPanel,
           .list = "Back Colors"}),
    Shown(Ranged(Number("Watermark", "Back Opacity", &S::backOpacity, 1, "--WM-BACK-OPACITY"), 1,
                 255),
          {.control = C::Slider, .label = "Background Opacity", .panel = kTextPanel}),
    Shown(Coded("Watermark", "Text Boundary", &S::textBoundary, 0, kBoundary,
                "--WM-TEXT-BOUNDARY"),
          {.control = C::Choice, .label = "Boundary", .items = kBoundaryItems,
           .panel = kTextPanel}),
    Shown(Coded("Watermark", "Text Position", &S::textPosition, 8, kPosition,
                "--WM-TEXT-POSITION"),
          {.control = C::Choice, .label = "Position", .items = kPositionItems,
           .panel = kTextPanel}),
    Shown(Number("Watermark", "Text X Offset", &S::textXOffset, 10, "--WM-TEXT-X-OFFSET"),
          {.control = C::Number, .label = "X-Offset", .items = kPixelsItems,
           .panel = kTextPanel}),
    Shown(Number("Watermark", "Text Y Offset", &S::textYOffset, 10, "--WM-TEXT-Y-OFFSET"),
          {.control = C::Number, .label = "Y-Offset", .items = kPixelsItems,
           .panel = kTextPanel}),
    Shown(Ranged(Number("Watermark", "Text Rotation", &S::textRotation, 0, "--WM-TEXT-ROTATION"),
                 0, 360),
          {.control = C::Slider, .label = "Rotation Angle", .panel = kTextPanel}),
    Shown(Coded("Watermark", "Text Size", &S::textSize, 0, kWatermarkSize, "--WM-TEXT-SIZE"),
          {.control = C::Choice, .label = "Size", .items = kSizeItems, .panel = kTextPanel}),
    Shown(Text("Watermark", "Image", &S::image, "", "--WM-IMAGE", &S::doWatermark, 2),
          {.control = C::ImageFile, .label = "Image", .panel = kImagePanel}),
    Shown(Flag("Watermark", "Image Greyscale", &S::imageGreyscale, 0, "--WM-IMAGE-GREYSCALE"),
          {.control = C::Check, .label = "Image Greyscale", .panel = kImagePanel}),
    Shown(Ranged(Number("Watermark", "Image Opacity", &S::imageOpacity, 255, "--WM-IMAGE-OPACITY"),
                 1, 255),
          {.control = C::Slider, .label = "Opacity", .panel = kImagePanel}),
    Shown(Coded("Watermark", "Image Boundary", &S::imageBoundary, 0, kBoundary,
                "--WM-IMAGE-BOUNDARY"),
          {.control = C::Choice, .label = "Boundary", .items = kBoundaryItems,
           .panel = kImagePanel}),
    Shown(Coded("Watermark", "Image Position", &S::imagePosition, 8, kPosition,
                "--WM-IMAGE-POSITION"),
          {.control = C::Choice, .label = "Position", .items = kPositionItems,
           .panel = kImagePanel}),
    Shown(Number("Watermark", "Image X Offset", &S::imageXOffset, 10, "--WM-IMAGE-X-OFFSET"),
          {.control = C::Number, .label = "X-Offset", .items = kPixelsItems,
           .panel = kImagePanel}),
    Shown(Number("Watermark", "Image Y Offset", &S::imageYOffset, 10, "--WM-IMAGE-Y-OFFSET"),
          {.control = C::Number, .label = "Y-Offset", .items = kPixelsItems,
           .panel = kImagePanel}),
    Shown(Ranged(Number("Watermark", "Image Rotation", &S::watermarkImageRotation, 0,
                        "--WM-IMAGE-ROTATION"),
                 0, 360),
          {.control = C::Slider, .label = "Rotation Angle", .panel = kImagePanel}),
    Shown(Coded("Watermark", "Image Size", &S::imageSize, 0, kWatermarkSize, "--WM-IMAGE-SIZE"),
          {.control = C::Choice, .label = "Size", .items = kSizeItems, .panel = kImagePanel}),
    // Advanced
    Shown(Text("Advanced", "Filename Mask", &S::filenameMask, "%filename%.%ext%",
               "--FILENAME-MASK"),
          {.control = C::Text, .label = "Filename Mask"}),
    Shown(Coded("Advanced", "File Timestamp", &S::fileTimestamp, 0, kTimestamp,
                "--FILE-TIMESTAMP"),
          {.control = C::Choice, .label = "File Timestamp", .items = kTimestampItems}),
    Shown(Dynamic("Advanced", "Custom Timestamp", &S::customTimestamp, DynamicDefault::CurrentTime,
                  "--FILE-TIMESTAMP-CUSTOM"),
          {.control = C::Date, .label = "Custom Timestamp", .enabledBy = "File Timestamp",
           .enabledWhen = 2}),
    Shown(Number("Advanced", "Out Folders History", &S::outFoldersHistory, 1),
          {.control = C::Choice, .label = "Out Folders History", .items = kFolderHistoryItems}),
    Shown(Ranged(Number("Advanced", "Out Folders Number", &S::outFoldersNumber, 5), 1, 50),
          {.control = C::Slider, .label = "Out Folders Number"}),
    Shown(Flag("Advanced", "Keep Subfolders", &S::keepSubfolders, 1, "--NO-SUBFOLDERS", 0),
          {.control = C::Check, .label = "Keep Subfolders"}),
    Number("Advanced", "Conversion Jobs", &S::conversionJobs, 0, "--JOBS"),
    // The window asks by default; the console, which cannot, replaces (ResetSettings).
    Shown(Coded("Advanced", "Existing Files", &S::existingFiles, 0, kExistingFiles, "--EXISTING"),
          {.control = C::Choice, .label = "Existing Files", .items = kExistingFilesItems}),
    // A file of thousands of groups or frames would otherwise write thousands of files.
    Shown(Ranged(Number("Advanced", "Max Images", &S::maxImages, 4096, "--MAX-IMAGES"), 1, 65535),
          {.control = C::Number, .label = "Max Images", .items = kPerFileItems}),
    // File
    Text("File", "Recent Out Folders", &S::recentOutFolders, ""),
};

// True when `word` is one of the "|"-separated keywords of a list entry.
bool EntryHasKeyword(std::string_view entry, std::string_view word) {
  // Compares the text up to each "|" with `word`, exactly and with case. For "PIZ|ZLIB6|CCITTFAX4"
  // and "ZLIB6", "PIZ" fails, the prefix up to the bar is dropped, and "ZLIB6" then matches. An
  // entry without a bar is compared whole.
  while (true) {
    const size_t bar = entry.find('|');
    if (entry.substr(0, bar) == word) return true;
    if (bar == std::string_view::npos) return false;
    entry.remove_prefix(bar + 1);
  }
}

}  // namespace

// A view of the namespace-scope table, which lives for the whole run.
std::span<const SettingDef> SettingTable() { return kTable; }

const SettingDef* FindSetting(std::string_view group, std::string_view key) {
  // Group and key are compared without regard to case in a linear search, and the first match
  // wins.
  for (const SettingDef& def : kTable)
    if (EqualsIgnoringCase(def.group, group) && EqualsIgnoringCase(def.key, key)) return &def;
  return nullptr;
}

const SettingDef& SettingRow(std::string_view group, std::string_view key) {
  const SettingDef* def = FindSetting(group, key);
  // Callers must name a row that exists; a missing row ends the program at once.
  if (!def) std::abort();
  return *def;
}

bool WithinRange(const SettingDef& def, double value) {
  // A float field is compared in float. A float member holding 0.01 reads back as about
  // 0.0099999998 in double, which is below a minimum of 0.01. Converted to float, both sides are
  // equal, so the stored value still counts as in range.
  if (std::holds_alternative<float Settings::*>(def.field)) {
    const auto single = static_cast<float>(value);
    return single >= static_cast<float>(def.minimum) && single <= static_cast<float>(def.maximum);
  }
  return value >= def.minimum && value <= def.maximum;
}

std::string RangeText(const SettingDef& def) {
  char text[64];
  // %g drops trailing zeros: bounds 0.01 and 9.99 give "0.01 to 9.99", and 1 and 65535 give "1 to
  // 65535".
  std::snprintf(text, sizeof text, "%g to %g", def.minimum, def.maximum);
  return text;
}

double NumberValue(const Settings& settings, const SettingDef& def) {
  // Visits the field's member pointer: numeric members, flags included, are widened to double, and
  // text members give 0.
  return std::visit(
      [&](auto member) -> double {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        // if constexpr keeps the cast out of the instantiation for text members, where it would
        // not compile.
        if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(settings.*member);
        return 0;
      },
      def.field);
}

const SettingDef* FindOption(std::string_view upperName) {
  // Rows without a console option have an empty option, so an empty name would match the first of
  // them; it is refused first. The comparison is exact, so the caller passes the name upper-cased,
  // as the table holds it.
  if (upperName.empty()) return nullptr;
  for (const SettingDef& def : kTable)
    if (def.option == upperName) return &def;
  return nullptr;
}

int32_t KeywordToCode(KeywordList list, std::string_view text) {
  // Upper-cases the text in ASCII and returns the index of the first entry holding it. Unknown
  // text gives 0, the same as the first keyword, so the result alone cannot tell the two apart.
  const std::string upper = AsciiUpper(text);
  for (size_t i = 0; i < list.size(); ++i)
    if (EntryHasKeyword(list[i], upper)) return static_cast<int32_t>(i);
  return 0;
}

std::string CodeToKeyword(const SettingDef& def, int32_t code) {
  // Writes with the row's own list, not the shared input list, and in lower case. A code outside
  // that list, including the -1 of CurrentKeyword, gives an empty text. For example, PNG
  // compression code 3 gives "zlib9".
  if (code < 0 || static_cast<size_t>(code) >= def.keywords.size()) return {};
  return AsciiLower(def.keywords[code]);
}

std::string CurrentKeyword(const Settings& settings, std::string_view group,
                           std::string_view key) {
  const SettingDef* def = FindSetting(group, key);
  if (!def) return {};
  // Only integral members hold a code. Any other member, float ones included, yields -1, which
  // CodeToKeyword turns into an empty text, as a missing row also gives.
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
