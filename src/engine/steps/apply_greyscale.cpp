#include "engine/steps/apply_greyscale.h"

namespace tolvane {

ImageHandle ApplyGreyscale(ImageHandle image, bool enabled) {
  if (!image || !enabled) return image;
  if (image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  FIBITMAP* grey = FreeImage_ConvertToGreyscale(image.get());
  return Replaced(std::move(image), grey);
}

}  // namespace tolvane
