/*
 * Maps the dither code setting to a library algorithm and, when dithering is on, swaps the image
 * for its dithered copy, after bringing depths the library cannot dither to 24 bits.
 */
#include "engine/steps/apply_dither.h"

#include <array>

namespace tolvane {
namespace {

// Indexed by the setting code: code 0 is Floyd-Steinberg, code 4 the 6×6 cluster pattern.
constexpr std::array<FREE_IMAGE_DITHER, 7> kAlgorithms = {
    FID_FS,           FID_BAYER4x4,     FID_BAYER8x8,     FID_BAYER16x16,
    FID_CLUSTER6x6,   FID_CLUSTER8x8,   FID_CLUSTER16x16};

}  // namespace

FREE_IMAGE_DITHER DitherAlgorithm(int32_t code) {
  // Negative codes and codes of 7 or more fall back to Floyd-Steinberg, e.g. 9 gives FID_FS.
  return (code >= 0 && code < static_cast<int32_t>(kAlgorithms.size())) ? kAlgorithms[code]
                                                                         : FID_FS;
}

DitherStep::Options DitherStep::From(const Settings& s) {
  return {.enabled = s.doImageDither != 0, .algorithm = DitherAlgorithm(s.imageDitherAlgorithm)};
}

PlanProblem DitherStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  if (s.doImageDither)
    echo.KeywordLine("Image Dithering Algorithm: ", "Adjustment", "Image Dither Algorithm");
  return PlanProblem::None;
}

ImageHandle DitherStep::Apply(ImageHandle image, const Options& dither, const StepContext&) {
  if (!image || !dither.enabled) return image;
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp >= 4 && bpp <= 32; });
  if (!image) return image;
  // FreeImage_Dither makes a new bitmap, which Replaced puts in place of the original.
  FIBITMAP* dithered = FreeImage_Dither(image.get(), dither.algorithm);
  return Replaced(std::move(image), dithered);
}

}  // namespace tolvane
