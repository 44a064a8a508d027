/*
 * Converts unsupported depths to 24 bits, then hands the library's two-tone result back in place
 * of the input.
 */
#include "engine/apply_threshold.h"

#include <algorithm>

namespace tolvane {

ImageHandle ApplyThreshold(ImageHandle image, const Settings& settings) {
  if (!image || !settings.doImageThreshold) return image;
  if (image.bpp() < 4 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  // The clamp keeps 300 from wrapping in the BYTE cast; it becomes 255.
  const auto level = static_cast<BYTE>(std::clamp(settings.imageThreshold, 0, 255));
  FIBITMAP* twoTone = FreeImage_Threshold(image.get(), level);
  return Replaced(std::move(image), twoTone);
}

}  // namespace tolvane
