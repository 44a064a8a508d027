// The one record of every conversion option and remembered interface state.
//
// Each persisted field is described once in the settings table (setting_table.h):
// its group and key in the settings file, its default, its keyword lists and the
// console option that sets it. Field names are the settings-file keys in camelCase.
// Defaults live only in that table: a record gets them from `ResetSettings`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

struct Settings {
  // Runtime-only values, never written to the settings file.
  std::string settingsFilePath;
  int instanceGuard = -1;  // descriptor of the single-instance lock, -1 when none is held
  int menuBarHeight = 0;
  int toolBarHeight = 0;
  int statusBarHeight = 0;
  int fileListHeight = 0;

  // General
  int32_t cfg{};
  std::string language;
  int32_t updateRange{};
  int32_t updateDate{};
  int8_t saveWindowPosition{};

  // Window
  int8_t isMaximized{};
  int32_t x{};
  int32_t y{};
  int32_t width{};
  int32_t height{};
  // The preferences dialog's size as last left; 0 for its natural size.
  int32_t preferencesWidth{};
  int32_t preferencesHeight{};

  // Interface
  std::string uiTheme;
  int32_t uiSize{};

  // Input
  std::string inputFormat;
  int32_t icoFrameLoading{};
  std::string imageNumbers;  // "1,3": these images (from 1) instead of ICO Frame Loading
  int8_t followLinks{};      // folder imports descend into links to folders

  // Output
  std::string outputFormat;
  int32_t bmpBpp{};
  int32_t bmpCompression{};
  int32_t bmpColorTable{};
  int32_t ddsBpp{};
  int32_t exrBpp{};
  int32_t exrCompression{};
  int32_t gifBpp{};
  int32_t hdrBpp{};
  int32_t icoBpp{};
  int32_t j2kBpp{};
  int32_t jngBpp{};
  int32_t jp2Bpp{};
  int32_t jpgBpp{};
  int32_t jpgQuality{};
  int32_t jpgChroma{};
  int32_t jpgSaveAs{};
  int32_t jxrBpp{};
  int32_t pbmBpp{};
  int32_t pcxBpp{};
  int32_t pfmBpp{};
  int32_t pgmBpp{};
  int32_t pngBpp{};
  int32_t pngCompression{};
  int8_t pngInterlaced{};
  int32_t ppmBpp{};
  int32_t psdBpp{};
  int32_t tgaBpp{};
  int32_t tgaCompression{};
  int32_t tiffBpp{};
  int32_t tiffCompression{};
  int32_t tiffColorMode{};
  int32_t wbmpBpp{};
  int32_t webpBpp{};
  int32_t webpQuality{};
  int32_t xpmBpp{};

  // Transform
  int8_t doImageRotation{};
  int8_t imageRotationType{};
  int32_t imageRotation{};
  std::string imageRotationBackColor;
  int8_t doImageResize{};
  int32_t imageWidth{};
  int8_t imageWidthUnit{};
  int32_t imageHeight{};
  int8_t imageHeightUnit{};
  int8_t keepAspectRatio{};
  int8_t imageResizeType{};
  int8_t imageResizeAlgorithm{};
  int8_t doImageFlipHorizontal{};
  int8_t doImageFlipVertical{};

  // Adjustment
  int8_t doImageColorCorrection{};
  int32_t imageBrightness{};
  int32_t imageContrast{};
  float imageGamma{};
  int8_t imageInvert{};
  int8_t doImageGreyscale{};
  int8_t doImageThreshold{};
  int32_t imageThreshold{};
  int8_t doImageDither{};
  int8_t imageDitherAlgorithm{};

  // Frame
  int8_t doFrame{};
  int32_t solidLeft{};
  int32_t solidRight{};
  int32_t solidTop{};
  int32_t solidBottom{};
  std::string solidLeftColor;
  std::string solidRightColor;
  std::string solidTopColor;
  std::string solidBottomColor;
  int32_t solidOpacity{};

  // Watermark
  int8_t doWatermark{};
  std::string text;
  std::string fonts;
  std::string font;
  int32_t fontSize{};
  int32_t fontLeading{};
  std::string fontColors;
  std::string fontColor;
  int8_t fontStyle{};
  int8_t fontEffect{};
  int8_t textAntialiasing{};
  int8_t textAlignment{};
  int32_t textPadding{};
  int32_t textOpacity{};
  std::string backColors;
  std::string backColor;
  int32_t backOpacity{};
  int8_t textBoundary{};
  int8_t textPosition{};
  int32_t textXOffset{};
  int32_t textYOffset{};
  int32_t textRotation{};
  int8_t textSize{};
  std::string image;
  int8_t imageGreyscale{};
  int32_t imageOpacity{};
  int8_t imageBoundary{};
  int8_t imagePosition{};
  int32_t imageXOffset{};
  int32_t imageYOffset{};
  int32_t watermarkImageRotation{};  // key "Image Rotation" of group Watermark
  int8_t imageSize{};

  // Advanced
  std::string filenameMask;
  int8_t fileTimestamp{};
  int32_t customTimestamp{};
  int8_t outFoldersHistory{};
  int8_t outFoldersNumber{};
  int8_t keepSubfolders{};
  int32_t conversionJobs{};  // files converted at once; 0 is one per processor core
  int32_t existingFiles{};   // ExistingFiles: ask, replace, keep or rename
  int32_t maxImages{};       // the most images one input file may write

  // File
  std::string recentOutFolders;
};

// Size of the primary display, when one is known.
struct DisplaySize {
  int width = 0;
  int height = 0;
};

// The settings layout version that this program writes.
inline constexpr int32_t kCurrentSettingsVersion = 19;

// Gives every persisted field its default. The console face gets `Keep Aspect
// Ratio` 0, the windowed face 1. The window is centred on `display` when it is
// larger than the default window, else placed at 100, 100. Runtime-only fields
// are left alone.
void ResetSettings(Settings& settings, bool consoleFace,
                   std::optional<DisplaySize> display = std::nullopt);

// Recomputes the derived `Do Image Color Correction` flag from brightness,
// contrast, gamma and inversion.
void UpdateColorCorrectionFlag(Settings& settings);

// The bit-depth setting (`BMP BPP` and its siblings) of an output extension;
// 0 for an unknown extension.
int32_t BitDepthSetting(const Settings& settings, std::string_view extension);

}  // namespace tolvane
