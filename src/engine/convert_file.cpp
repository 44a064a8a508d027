/*
 * Converts one icon file: opens it, picks which images to convert from the frame loading setting,
 * and runs each through a fixed chain before saving. Rotation and resizing come first, icon
 * outputs are capped at 128 pixels, and output size and depth are stored in the FileContext for
 * the watermark and naming. Then come flattening, colour steps, frame, watermark and depth
 * conversion. When every image of a multi-image file is converted, each path gets a "[n]" tag.
 */
#include "engine/convert_file.h"

#include <algorithm>
#include <array>
#include <random>

#include "engine/apply_color_correction.h"
#include "engine/apply_dither.h"
#include "engine/apply_flip.h"
#include "engine/apply_frame.h"
#include "engine/apply_greyscale.h"
#include "engine/apply_resize.h"
#include "engine/apply_rotation.h"
#include "engine/apply_threshold.h"
#include "engine/apply_watermark.h"
#include "engine/convert_depth.h"
#include "engine/icon_file.h"
#include "engine/output_naming.h"
#include "engine/save_image.h"

namespace tolvane {
namespace {

constexpr unsigned kIconSizeLimit = 128;

// Formats that keep transparency; every other format gets transparent images
// flattened onto white.
constexpr std::array<std::string_view, 8> kKeepsTransparency = {"ico", "png", "jng", "jxr",
                                                                  "webp", "tga", "psd", "dds"};

// Exact, case-sensitive match against the list.
bool KeepsTransparency(std::string_view extension) {
  return std::ranges::find(kKeepsTransparency, extension) != kKeepsTransparency.end();
}

// A generator per thread, so render threads share no state; count must be positive, which
// ChooseImages ensures.
int RandomBelow(int count) {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

// Rescales to exactly 128×128 without keeping the aspect ratio: 256×128 becomes 128×128.
ImageHandle LimitIconSize(ImageHandle image, std::string_view extension) {
  if (!image || extension != "ico" ||
      (image.width() <= kIconSizeLimit && image.height() <= kIconSizeLimit))
    return image;
  return ImageHandle(FreeImage_Rescale(image.get(), kIconSizeLimit, kIconSizeLimit,
                                       FILTER_BICUBIC));
}

ImageHandle FlattenOntoWhite(ImageHandle image, std::string_view extension) {
  if (!image || KeepsTransparency(extension) || !FreeImage_IsTransparent(image.get()))
    return image;
  // Depths outside 8–32 bits go to 32 bits first; a failed conversion returns the empty handle
  // unchanged.
  if (image.bpp() < 8 || image.bpp() > 32) image = ImageHandle(FreeImage_ConvertTo32Bits(image.get()));
  if (!image) return image;
  RGBQUAD white = {255, 255, 255, 0};
  return ImageHandle(FreeImage_Composite(image.get(), FALSE, &white, nullptr));
}

bool SaveImage(const ImageHandle& image, const FileContext& file, const std::string& path) {
  const RunDescription& run = file.run;
  if (run.outputExtension == "psd" || run.outputExtension == "dds" ||
      run.outputExtension == "pcx")
    return SaveWithDevIL(image, run, file.tempPath, path);
  // An 8-bit BMP whose colour table setting is 1 goes through the exact-palette writer.
  if (run.outputExtension == "bmp" && file.outputDepth == 8 && file.settings.bmpColorTable == 1)
    return SaveBmpExactPalette(image, run, file.settings.bmpCompression, file.tempPath, path);
  return SaveWithFreeImage(image, run, file.tempPath, path);
}

// Runs one image through the chain and saves it; nullopt when it was skipped.
std::optional<bool> ConvertImage(ImageHandle image, FileContext& file, bool tagged, int number) {
  const Settings& settings = file.settings;
  const std::string& extension = file.run.outputExtension;
  // Recorded before the empty check; AutoDepth later reads it for "Auto" depth.
  file.sourceDepth = static_cast<int32_t>(image.bpp());
  // A skipped image returns nullopt and leaves ConvertFile's result untouched.
  if (image.width() == 0 || image.height() == 0) return std::nullopt;

  image = ApplyRotation(std::move(image), settings);
  image = ApplyResize(std::move(image), settings, static_cast<int32_t>(image.width()),
                      static_cast<int32_t>(image.height()));
  image = LimitIconSize(std::move(image), extension);
  // Size after rotation, resizing and the icon cap; frame and watermark receive it as the output
  // size.
  const auto width = static_cast<int>(image.width());
  const auto height = static_cast<int>(image.height());
  // The watermark text may name the output size and depth, so they are known before
  // the frame and watermark steps (neither changes them).
  file.outputWidth = width;
  file.outputHeight = height;
  file.outputDepth = OutputDepthOf(file);
  image = FlattenOntoWhite(std::move(image), extension);
  image = ApplyFlip(std::move(image), settings);
  image = ApplyColorCorrection(std::move(image), settings);
  image = ApplyGreyscale(std::move(image), settings);
  image = ApplyThreshold(std::move(image), settings);
  image = ApplyDither(std::move(image), settings);
  image = ApplyFrame(std::move(image), settings, width, height);
  image = ApplyWatermark(std::move(image), file, width, height);
  image = ConvertDepth(std::move(image), file);

  // Paths are built after the chain, since naming may use the output size and depth.
  file.outputPath = BuildOutputPath(file);
  file.tempPath = BuildTempPath(file);
  // The tag is 1-based: image 0 of "out.ico" is saved as "out[1].ico".
  const std::string path =
      tagged ? TaggedPath(file.outputPath, extension.size(), number + 1) : file.outputPath;
  const bool saved = SaveImage(image, file, path);
  if (saved) file.writtenPaths.push_back(path);
  return saved;
}

}  // namespace

std::vector<int> ChooseImages(int32_t frameLoading, int count) {
  if (count <= 0) return {};
  switch (frameLoading) {
    case 1: return {0};
    // Middle image, rounding down: 4 images choose index 1, 5 images index 2.
    case 2: return {(count + 1) / 2 - 1};
    case 3: return {count - 1};
    case 4: return {RandomBelow(count)};
    // Setting 0 and any unlisted value choose every image in order.
    default: {
      std::vector<int> all(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i;
      return all;
    }
  }
}

std::string TaggedPath(const std::string& path, size_t extensionLength, int number) {
  // Clamped so a path shorter than the extension plus dot gets the tag at its front; "a.png" with
  // 3 gives "a[2].png" for number 2.
  const size_t tail = std::min(path.size(), extensionLength + 1);
  return path.substr(0, path.size() - tail) + "[" + std::to_string(number) + "]" +
         path.substr(path.size() - tail);
}

bool ConvertFile(FileContext& file) {
  file.writtenPaths.clear();
  const std::optional<IconFile> icon = IconFile::Open(file.inputPath);
  if (!icon || icon->ImageCount() == 0) return false;
  const int count = icon->ImageCount();
  // Tags are used only when every image is chosen and there is more than one.
  const bool tagged = file.settings.icoFrameLoading == 0 && count > 1;
  bool result = false;
  for (int number : ChooseImages(file.settings.icoFrameLoading, count))
    if (std::optional<bool> saved = ConvertImage(icon->DecodeImage(number), file, tagged, number))
      result = *saved;
  return result;
}

}  // namespace tolvane
