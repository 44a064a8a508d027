/*
 * Reads the two flip flags, echoes both during planning whether or not they are on, and mirrors
 * the bitmap in place.
 */
#include "engine/steps/apply_flip.h"

namespace tolvane {

FlipStep::Options FlipStep::From(const Settings& s) {
  return {.horizontal = s.doImageFlipHorizontal != 0, .vertical = s.doImageFlipVertical != 0};
}

PlanProblem FlipStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  echo.Number("Flip Horizontal: ", s.doImageFlipHorizontal);
  echo.Number("Flip Vertical: ", s.doImageFlipVertical);
  return PlanProblem::None;
}

ImageHandle FlipStep::Apply(ImageHandle image, const Options& flip, const StepContext&) {
  if (!image) return image;
  // With both flips on the result is the image turned by 180 degrees.
  if (flip.horizontal) FreeImage_FlipHorizontal(image.get());
  if (flip.vertical) FreeImage_FlipVertical(image.get());
  return image;
}

}  // namespace tolvane
