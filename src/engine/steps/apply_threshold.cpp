#include "engine/steps/apply_threshold.h"

namespace tolvane {

ImageHandle ApplyThreshold(ImageHandle image, const ThresholdOptions& threshold) {
  if (!image || !threshold.enabled) return image;
  if (image.bpp() < 4 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  FIBITMAP* twoTone = FreeImage_Threshold(image.get(), threshold.level);
  return Replaced(std::move(image), twoTone);
}

}  // namespace tolvane
