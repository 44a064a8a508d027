#include "engine/steps/convert_depth.h"

#include <vector>


namespace tolvane {
namespace {

// Replaces the image with what `convert` makes of it; an empty image stays empty.
template <typename Convert>
ImageHandle Converted(ImageHandle image, Convert convert) {
  if (!image) return image;
  FIBITMAP* result = convert(image.get());
  return Replaced(std::move(image), result);
}

bool UsesRgb555(const OutputFormat& format) { return format.sixteenBits == SixteenBits::Rgb555; }

bool IsRgb565(FIBITMAP* bitmap) {
  return FreeImage_GetRedMask(bitmap) == FI16_565_RED_MASK &&
         FreeImage_GetGreenMask(bitmap) == FI16_565_GREEN_MASK &&
         FreeImage_GetBlueMask(bitmap) == FI16_565_BLUE_MASK;
}

bool HasDepth(const ImageHandle& image, int32_t depth, const OutputFormat& format) {
  if (static_cast<int32_t>(image.bpp()) != depth) return false;
  // A 16-bit image must also have the layout that the format is written with.
  return depth != 16 || IsRgb565(image.get()) != UsesRgb555(format);
}

// The JPEG family stores 8 bits as grey levels. FreeImage_ConvertTo8Bits gives grey
// from deeper images but keeps the colour table of palettised ones, which those
// writers then refuse (JPEG-2000, JPEG XR) or widen back to 24 bits (JPEG).
ImageHandle AsGreyLevels(ImageHandle image) {
  if (image.bpp() == 8 && FreeImage_GetColorType(image.get()) == FIC_MINISBLACK) return image;
  if (image.bpp() <= 8) return Converted(std::move(image), FreeImage_ConvertToGreyscale);
  return Converted(std::move(image), FreeImage_ConvertTo8Bits);
}

}  // namespace

int32_t AutoDepth(std::string_view extension, int32_t sourceDepth) {
  const OutputFormat* format = FindOutputFormat(extension);
  if (!format) return 0;
  const std::vector<int> depths = AllowedDepths(*format);
  for (int depth : depths) {
    if (depth >= sourceDepth) return depth;
  }
  return depths.empty() ? 0 : depths.back();
}

ImageHandle DepthStep::Apply(ImageHandle image, const Options&, const StepContext& context) {
  const OutputFormat& format = context.format;
  if (!image) return image;
  if (context.outputDepth == 8 && format.greyAtEightBits) return AsGreyLevels(std::move(image));
  if (HasDepth(image, context.outputDepth, format)) return image;

  switch (context.outputDepth) {
    case 1:
      return Converted(std::move(image), [](FIBITMAP* b) { return FreeImage_Dither(b, FID_FS); });
    case 4:
      return Converted(std::move(image), FreeImage_ConvertTo4Bits);
    case 8:
      image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp == 24; });
      return Converted(std::move(image), [](FIBITMAP* b) {
        return FreeImage_ColorQuantizeEx(b, FIQ_WUQUANT, 256, 0, nullptr);
      });
    case 16:
      image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp <= 32; });
      return Converted(std::move(image), UsesRgb555(format) ? FreeImage_ConvertTo16Bits555
                                                            : FreeImage_ConvertTo16Bits565);
    case 24:
      return Converted(std::move(image), FreeImage_ConvertTo24Bits);
    case 32:
      return Converted(std::move(image), FreeImage_ConvertTo32Bits);
    case 48:
      return Converted(std::move(image), FreeImage_ConvertToRGB16);
    case 96:
      // FreeImage_ConvertToRGBF reads the bytes of 16-bit images as if they were 24-bit.
      image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp != 16; });
      return Converted(std::move(image), FreeImage_ConvertToRGBF);
    default:
      return ImageHandle();
  }
}

std::string DepthStep::Failure(const StepContext& context) {
  return std::string(context.format.extension) + " cannot store it at " +
         std::to_string(context.outputDepth) + " bits per pixel";
}

}  // namespace tolvane
