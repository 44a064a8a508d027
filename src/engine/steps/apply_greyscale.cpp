/*
 * Echoes the greyscale flag and, when it is on, swaps the image for the library's greyscale copy.
 */
#include "engine/steps/apply_greyscale.h"

namespace tolvane {

GreyscaleStep::Options GreyscaleStep::From(const Settings& s) {
  return {.enabled = s.doImageGreyscale != 0};
}

PlanProblem GreyscaleStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  echo.Number("Greyscale: ", s.doImageGreyscale);
  return PlanProblem::None;
}

ImageHandle GreyscaleStep::Apply(ImageHandle image, const Options& greyscale, const StepContext&) {
  if (!image || !greyscale.enabled) return image;
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp <= 32; });
  if (!image) return image;
  // The greyscale copy is a new bitmap, which Replaced puts in place of the original.
  FIBITMAP* grey = FreeImage_ConvertToGreyscale(image.get());
  return Replaced(std::move(image), grey);
}

}  // namespace tolvane
