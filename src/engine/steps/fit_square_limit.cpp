/*
 * Rescales any image that exceeds the output format's square limit to exactly that square.
 */
#include "engine/steps/fit_square_limit.h"

namespace tolvane {

ImageHandle SquareLimitStep::Apply(ImageHandle image, const Options&, const StepContext& context) {
  const unsigned limit = context.format.squareLimit;
  // A limit of 0 means no limit; under a 128 limit, a 200×100 image becomes 128×128 and loses its
  // aspect ratio.
  if (!image || limit == 0 || (image.width() <= limit && image.height() <= limit)) return image;
  FIBITMAP* rescaled = FreeImage_Rescale(image.get(), static_cast<int>(limit),
                                         static_cast<int>(limit), FILTER_BICUBIC);
  return Replaced(std::move(image), rescaled);
}

}  // namespace tolvane
