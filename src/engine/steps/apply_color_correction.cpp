#include "engine/steps/apply_color_correction.h"

namespace tolvane {

ImageHandle ApplyColorCorrection(ImageHandle image, const ColorCorrectionOptions& correction) {
  if (!image || !correction.enabled) return image;
  const unsigned bpp = image.bpp();
  if (bpp != 8 && bpp != 24 && bpp != 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  FreeImage_AdjustColors(image.get(), correction.brightness, correction.contrast, correction.gamma,
                         correction.invert ? TRUE : FALSE);
  return image;
}

}  // namespace tolvane
