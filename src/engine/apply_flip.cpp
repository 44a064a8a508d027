/*
 * Both flips change the bitmap in place, so the handle passed in is the one returned.
 */
#include "engine/apply_flip.h"

namespace tolvane {

ImageHandle ApplyFlip(ImageHandle image, const Settings& settings) {
  if (!image) return image;
  if (settings.doImageFlipHorizontal) FreeImage_FlipHorizontal(image.get());
  if (settings.doImageFlipVertical) FreeImage_FlipVertical(image.get());
  return image;
}

}  // namespace tolvane
