#include "engine/steps/flatten_transparency.h"

namespace tolvane {

ImageHandle FlattenStep::Apply(ImageHandle image, const Options&, const StepContext& context) {
  if (!image || context.format.keepsTransparency || !FreeImage_IsTransparent(image.get()))
    return image;
  if (image.bpp() < 8 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  RGBQUAD white = {255, 255, 255, 0};
  FIBITMAP* flattened = FreeImage_Composite(image.get(), FALSE, &white, nullptr);
  return Replaced(std::move(image), flattened);
}

}  // namespace tolvane
