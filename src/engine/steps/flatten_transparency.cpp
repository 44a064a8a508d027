#include "engine/steps/flatten_transparency.h"

#include <emmintrin.h>

namespace tolvane {
namespace {

// One pixel blended onto white as FreeImage_Composite blends it.
void FlattenPixel(BYTE* pixel) {
  const unsigned alpha = pixel[FI_RGBA_ALPHA];
  if (alpha == 255) return;
  const unsigned white = 255 * (255 - alpha);
  for (const int channel : {FI_RGBA_BLUE, FI_RGBA_GREEN, FI_RGBA_RED})
    pixel[channel] = alpha == 0 ? 255 : static_cast<BYTE>((alpha * pixel[channel] + white) >> 8);
  pixel[FI_RGBA_ALPHA] = 255;
}

// Two pixels in 16-bit lanes, blended as FlattenPixel blends them: alpha * channel +
// 255 * (255 - alpha) stays below 65 536, so the lanes hold it.
[[gnu::always_inline]] inline __m128i FlattenTwoPixels(__m128i pixels) {
  static_assert(FI_RGBA_ALPHA == 3);
  const __m128i opaque = _mm_set1_epi16(255);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
  const __m128i white = _mm_mullo_epi16(opaque, _mm_sub_epi16(opaque, alpha));
  const __m128i blended = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(alpha, pixels), white), 8);
  const __m128i keep = _mm_cmpeq_epi16(alpha, opaque);
  const __m128i clear = _mm_and_si128(_mm_cmpeq_epi16(alpha, _mm_setzero_si128()), opaque);
  const __m128i result = _mm_or_si128(_mm_and_si128(keep, pixels),
                                      _mm_andnot_si128(keep, _mm_max_epi16(clear, blended)));
  return _mm_or_si128(_mm_and_si128(result, _mm_set1_epi64x(0x0000FFFFFFFFFFFF)),
                      _mm_set1_epi64x(0x00FF000000000000));
}

// Blends every pixel onto white as FreeImage_Composite does, in place, four pixels at
// a time, and leaves the image opaque with no more than a composite would keep: no
// colour profile and no background colour.
void FlattenInPlace(FIBITMAP* image) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  for (unsigned y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(y));
    unsigned x = 0;
    for (; x + 4 <= width; x += 4) {
      __m128i* four = reinterpret_cast<__m128i*>(row + 4 * x);
      const __m128i pixels = _mm_loadu_si128(four);
      const __m128i low = FlattenTwoPixels(_mm_unpacklo_epi8(pixels, _mm_setzero_si128()));
      const __m128i high = FlattenTwoPixels(_mm_unpackhi_epi8(pixels, _mm_setzero_si128()));
      _mm_storeu_si128(four, _mm_packus_epi16(low, high));
    }
    for (; x < width; ++x) FlattenPixel(row + 4 * x);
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
