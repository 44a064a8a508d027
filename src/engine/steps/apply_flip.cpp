#include "engine/steps/apply_flip.h"

namespace tolvane {

ImageHandle ApplyFlip(ImageHandle image, const FlipOptions& flip) {
  if (!image) return image;
  if (flip.horizontal) FreeImage_FlipHorizontal(image.get());
  if (flip.vertical) FreeImage_FlipVertical(image.get());
  return image;
}

}  // namespace tolvane
