/*
 * Turns the Adjustment settings into options, echoes and range-checks them when planning, and
 * adjusts the pixels in place when applying. From clamps only the gamma, so Apply can pass it
 * straight to the library, while Plan rejects any out-of-range brightness, contrast or gamma
 * instead of clamping it.
 */
#include "engine/steps/apply_color_correction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "settings/setting_table.h"

namespace tolvane {
namespace {

// Shorthand for rows of the Adjustment section of the setting table.
const SettingDef& Adjustment(std::string_view key) { return SettingRow("Adjustment", key); }

// Formats the gamma for the plan echo, e.g. 1.5f gives "1.50"; snprintf truncates rather than
// overruns, and 64 bytes hold any float printed this way.
std::string TwoDecimals(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

}  // namespace

ColorCorrectionStep::Options ColorCorrectionStep::From(const Settings& s) {
  const SettingDef& gammaRow = Adjustment("Image Gamma");
  // NaN is tested first because std::clamp returns NaN unchanged (every comparison with it is
  // false), so it would slip through the clamp.
  const double gamma =
      std::isnan(s.imageGamma) ? 1.0
                               : std::clamp(s.imageGamma, static_cast<float>(gammaRow.minimum),
                                            static_cast<float>(gammaRow.maximum));
  // Brightness and contrast are copied as set; Plan is where their ranges are checked.
  return {.enabled = s.doImageColorCorrection != 0,
          .brightness = s.imageBrightness,
          .contrast = s.imageContrast,
          .gamma = gamma,
          .invert = s.imageInvert != 0};
}

// Stops at the first value outside its range, so the values after it are neither echoed nor
// checked.
PlanProblem ColorCorrectionStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  if (!s.doImageColorCorrection) return PlanProblem::None;
  echo.Number("Brightness: ", s.imageBrightness);
  if (!WithinRange(Adjustment("Image Brightness"), s.imageBrightness)) return PlanProblem::Brightness;
  echo.Number("Contrast: ", s.imageContrast);
  if (!WithinRange(Adjustment("Image Contrast"), s.imageContrast)) return PlanProblem::Contrast;
  echo.Line("Gamma: ", TwoDecimals(s.imageGamma));
  // NaN lies within no range: it would poison every pixel of the gamma table.
  if (!WithinRange(Adjustment("Image Gamma"), s.imageGamma)) return PlanProblem::Gamma;
  echo.Number("Invert: ", s.imageInvert);
  return PlanProblem::None;
}

ImageHandle ColorCorrectionStep::Apply(ImageHandle image, const Options& correction,
                                       const StepContext&) {
  // A disabled correction or an empty image comes back untouched, without any depth conversion.
  if (!image || !correction.enabled) return image;
  image = In24BitsUnless(std::move(image),
                         [](unsigned bpp) { return bpp == 8 || bpp == 24 || bpp == 32; });
  if (!image) return image;
  // Adjusts the bitmap in place, so the same handle is returned rather than a replacement.
  FreeImage_AdjustColors(image.get(), correction.brightness, correction.contrast, correction.gamma,
                         correction.invert ? TRUE : FALSE);
  return image;
}

}  // namespace tolvane
