#include "engine/apply_color_correction.h"

#include <algorithm>
#include <cmath>

namespace tolvane {
namespace {

// The library builds its lookup table from 1 / gamma; a gamma near 0, negative or not a
// number would make that table meaningless.
double SafeGamma(float gamma) {
  if (std::isnan(gamma)) return 1.0;
  return std::clamp(gamma, kMinGamma, kMaxGamma);
}

}  // namespace

ImageHandle ApplyColorCorrection(ImageHandle image, const Settings& settings) {
  if (!image || !settings.doImageColorCorrection) return image;
  const unsigned bpp = image.bpp();
  if (bpp != 8 && bpp != 24 && bpp != 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  FreeImage_AdjustColors(image.get(), settings.imageBrightness, settings.imageContrast,
                         SafeGamma(settings.imageGamma), settings.imageInvert ? TRUE : FALSE);
  return image;
}

}  // namespace tolvane
