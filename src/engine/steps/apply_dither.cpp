#include "engine/steps/apply_dither.h"

#include <array>

namespace tolvane {
namespace {

constexpr std::array<FREE_IMAGE_DITHER, 7> kAlgorithms = {
    FID_FS,           FID_BAYER4x4,     FID_BAYER8x8,     FID_BAYER16x16,
    FID_CLUSTER6x6,   FID_CLUSTER8x8,   FID_CLUSTER16x16};

}  // namespace

FREE_IMAGE_DITHER DitherAlgorithm(int32_t code) {
  return (code >= 0 && code < static_cast<int32_t>(kAlgorithms.size())) ? kAlgorithms[code]
                                                                         : FID_FS;
}

ImageHandle ApplyDither(ImageHandle image, const DitherOptions& dither) {
  if (!image || !dither.enabled) return image;
  if (image.bpp() < 4 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }
  FIBITMAP* dithered = FreeImage_Dither(image.get(), dither.algorithm);
  return Replaced(std::move(image), dithered);
}

}  // namespace tolvane
