/*
 * Reads the threshold flag and level, echoing the level during planning only when the threshold is
 * on, and swaps the image for the library's two-tone copy.
 */
#include "engine/steps/apply_threshold.h"

#include <algorithm>

#include "settings/setting_table.h"

namespace tolvane {

ThresholdStep::Options ThresholdStep::From(const Settings& s) {
  const SettingDef& level = SettingRow("Adjustment", "Image Threshold");
  return {.enabled = s.doImageThreshold != 0,
          .level = static_cast<uint8_t>(std::clamp(s.imageThreshold, static_cast<int32_t>(level.minimum),
                                                   static_cast<int32_t>(level.maximum)))};
}

PlanProblem ThresholdStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  // Nothing is refused here: From already brings the level within its range.
  if (s.doImageThreshold) echo.Number("Image Threshold: ", s.imageThreshold);
  return PlanProblem::None;
}

ImageHandle ThresholdStep::Apply(ImageHandle image, const Options& threshold, const StepContext&) {
  if (!image || !threshold.enabled) return image;
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp >= 4 && bpp <= 32; });
  if (!image) return image;
  // The two-tone copy is a new bitmap, which Replaced puts in place of the original.
  FIBITMAP* twoTone = FreeImage_Threshold(image.get(), threshold.level);
  return Replaced(std::move(image), twoTone);
}

}  // namespace tolvane
