#include "engine/steps/flatten_transparency.h"

namespace tolvane {
namespace {

// Blends every pixel onto white as FreeImage_Composite does, in place, and leaves the
// image opaque with no more than a composite would keep: no colour profile and no
// background colour.
void FlattenInPlace(FIBITMAP* image) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  for (unsigned y = 0; y < height; ++y) {
    BYTE* pixel = FreeImage_GetScanLine(image, static_cast<int>(y));
    for (unsigned x = 0; x < width; ++x, pixel += 4) {
      const unsigned alpha = pixel[FI_RGBA_ALPHA];
      if (alpha != 255) {
        const unsigned white = 255 * (255 - alpha);
        for (const int channel : {FI_RGBA_BLUE, FI_RGBA_GREEN, FI_RGBA_RED})
          pixel[channel] = alpha == 0 ? 255 : static_cast<BYTE>((alpha * pixel[channel] + white) >> 8);
        pixel[FI_RGBA_ALPHA] = 255;
      }
    }
  }
  FreeImage_DestroyICCProfile(image);
  FreeImage_SetBackgroundColor(image, nullptr);
}

}  // namespace

FlattenStep::Options FlattenStep::From(const Settings& settings) {
  return {.inPlace = settings.doImageColorCorrection == 0 && settings.doWatermark == 0};
}

ImageHandle FlattenStep::Apply(ImageHandle image, const Options& options, const StepContext& context) {
  if (!image || context.format.keepsTransparency || !FreeImage_IsTransparent(image.get()))
    return image;
  if (options.inPlace && image.bpp() == 32 && FreeImage_GetImageType(image.get()) == FIT_BITMAP) {
    FlattenInPlace(image.get());
    return image;
  }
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
