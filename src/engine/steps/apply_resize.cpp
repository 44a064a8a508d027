/*
 * Works out a target size from the Transform settings and rescales the image to it. From turns
 * setting codes into units, a resize type and a filter, and Plan refuses sizes below 1.
 * ResizedSize does all the size arithmetic, so Apply only compares sizes and calls the library. A
 * result past the side or pixel limits makes Apply return an empty image.
 */
#include "engine/steps/apply_resize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "settings/setting_table.h"

namespace tolvane {
namespace {

// Indexed by the Image Resize Algorithm code: 0 is box, 5 is Lanczos3.
constexpr std::array<FREE_IMAGE_FILTER, 6> kFilters = {
    FILTER_BOX, FILTER_BILINEAR, FILTER_BSPLINE, FILTER_BICUBIC, FILTER_CATMULLROM, FILTER_LANCZOS3};

// `target` divided by `ratio`, rounded half away from zero, and at least 1.
int64_t FollowRatio(int32_t target, float ratio) {
  // Example: a 1200×800 source with target width 800 has ratio 1.5, giving 533.33, rounded to 533;
  // target 1 with ratio 4 gives 0.25, which is lifted to 1.
  return std::max<int64_t>(1, std::llround(static_cast<double>(target) / ratio));
}

}  // namespace

int32_t TargetDimension(int32_t value, SizeUnit unit, int32_t current) {
  if (unit == SizeUnit::Pixels) return value;
  // Example: 50 percent of 333 is 166.5, rounded half away from zero to 167.
  const double exact = std::round(static_cast<double>(value) / 100.0 * current);
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  constexpr double kHighest = std::numeric_limits<int32_t>::max();
  // Clamping in double before the cast avoids converting an out-of-range double to int32, which is
  // undefined behaviour.
  return static_cast<int32_t>(std::clamp(exact, kLowest, kHighest));
}

FREE_IMAGE_FILTER ResizeFilter(int32_t code) {
  // Codes outside 0 to 5 fall back to bicubic.
  return (code >= 0 && code < static_cast<int32_t>(kFilters.size())) ? kFilters[code]
                                                                      : FILTER_BICUBIC;
}

std::optional<PixelSize> ResizedSize(const ResizeStep::Options& resize, int32_t width, int32_t height) {
  const PixelSize unchanged{width, height};
  // A disabled resize or a source without a positive size keeps its own size.
  if (!resize.enabled || width <= 0 || height <= 0) return unchanged;
  const int32_t targetWidth = TargetDimension(resize.width, resize.widthUnit, width);
  const int32_t targetHeight = TargetDimension(resize.height, resize.heightUnit, height);
  // A percentage of a small side can round to 0, e.g. 10 percent of 4 pixels is 0.4, which becomes
  // 0; such targets leave the image alone.
  if (targetWidth <= 0 || targetHeight <= 0) return unchanged;
  if (targetWidth == width && targetHeight == height) return unchanged;
  // Only an image smaller than the target in both dimensions is skipped: 500×2000 against a
  // 1000×1000 target is still resized.
  if (resize.largeImagesOnly && width < targetWidth && height < targetHeight) return unchanged;

  int64_t newWidth = targetWidth;
  int64_t newHeight = targetHeight;
  // Only one target is followed: 1000×500 with target 800×600 keeps width 800 and gets height 400,
  // and the target height is ignored.
  if (resize.keepAspectRatio) {
    if (width >= height) {
      newHeight = FollowRatio(targetWidth, static_cast<float>(width) / static_cast<float>(height));
    } else {
      newWidth = FollowRatio(targetHeight, static_cast<float>(height) / static_cast<float>(width));
    }
  }
  // The product is taken in int64, so two sides of up to 65535 cannot overflow; 20000×20000 is
  // 400000000 pixels, above 2^28 (268435456), and is refused.
  if (newWidth > kMaxResizeSide || newHeight > kMaxResizeSide ||
      newWidth * newHeight > kMaxResizePixels) {
    return std::nullopt;
  }
  return PixelSize{newWidth, newHeight};
}

ResizeStep::Options ResizeStep::From(const Settings& s) {
  // An unknown unit code gives nullopt, which switches the resize off rather than picking a unit.
  const auto unit = [](std::string_view key, int32_t code) {
    return CodeAs<SizeUnit>(SettingRow("Transform", key), code);
  };
  const std::optional<SizeUnit> widthUnit = unit("Image Width Unit", s.imageWidthUnit);
  const std::optional<SizeUnit> heightUnit = unit("Image Height Unit", s.imageHeightUnit);
  return {.enabled = s.doImageResize != 0 && widthUnit && heightUnit,
          .width = s.imageWidth,
          .widthUnit = widthUnit.value_or(SizeUnit::Pixels),
          .height = s.imageHeight,
          .heightUnit = heightUnit.value_or(SizeUnit::Pixels),
          .keepAspectRatio = s.keepAspectRatio != 0,
          .largeImagesOnly = CodeAs<ResizeType>(SettingRow("Transform", "Image Resize Type"),
                                                s.imageResizeType) == ResizeType::LargeImages,
          .filter = ResizeFilter(s.imageResizeAlgorithm)};
}

// Width is echoed and checked before height is echoed, so a bad width ends the plan without a
// height line.
PlanProblem ResizeStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  if (!s.doImageResize) return PlanProblem::None;
  echo.Line("Width: ", std::to_string(s.imageWidth) + " " + echo.Keyword("Transform", "Image Width Unit"));
  // A size below 1 would leave every image as it is: refused, not skipped.
  if (s.imageWidth <= 0) return PlanProblem::Width;
  echo.Line("Height: ", std::to_string(s.imageHeight) + " " + echo.Keyword("Transform", "Image Height Unit"));
  if (s.imageHeight <= 0) return PlanProblem::Height;
  echo.Number("Keep Aspect Ratio: ", s.keepAspectRatio);
  echo.KeywordLine("Image Resize Type: ", "Transform", "Image Resize Type");
  echo.KeywordLine("Image Resize Algorithm: ", "Transform", "Image Resize Algorithm");
  return PlanProblem::None;
}

ImageHandle ResizeStep::Apply(ImageHandle image, const Options& resize, const StepContext&) {
  if (!image) return image;
  const auto width = static_cast<int32_t>(image.width());
  const auto height = static_cast<int32_t>(image.height());
  const std::optional<PixelSize> size = ResizedSize(resize, width, height);
  // Past the limits an empty handle is returned instead of the original, so the image fails rather
  // than keeping its old size.
  if (!size) return ImageHandle();
  // No rescale when ResizedSize kept the size, which covers each of its skip cases.
  if (size->width == width && size->height == height) return image;
  // Both sides are at most 65535 here, so the casts to int cannot overflow.
  FIBITMAP* scaled = FreeImage_Rescale(image.get(), static_cast<int>(size->width),
                                       static_cast<int>(size->height), resize.filter);
  return Replaced(std::move(image), scaled);
}

}  // namespace tolvane
