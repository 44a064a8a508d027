/*
 * Chooses one of the library's two rotators by the rotation type, after bringing the image to a
 * depth they take; the rotated bitmap then replaces the original handle.
 */
#include "engine/apply_rotation.h"

#include "settings/color_text.h"

namespace tolvane {
namespace {

constexpr int8_t kSimpleRotation = 0;
constexpr int8_t kAdvancedRotation = 1;

}  // namespace

ImageHandle ApplyRotation(ImageHandle image, const Settings& settings) {
  if (!image || !settings.doImageRotation) return image;
  const int angle = settings.imageRotation;
  if (angle < 1 || angle > 359) return image;

  // The centre that RotateEx turns about comes from these sizes.
  const double width = image.width();
  const double height = image.height();
  if (image.bpp() <= 16 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }

  FIBITMAP* turned = nullptr;
  switch (settings.imageRotationType) {
    case kSimpleRotation: {
      // The background text is parsed to RGB, and its reserved byte is set to 0.
      const Rgb color = ColorFromText(settings.imageRotationBackColor);
      RGBQUAD background{};
      background.rgbRed = color.red;
      background.rgbGreen = color.green;
      background.rgbBlue = color.blue;
      background.rgbReserved = 0;
      turned = FreeImage_Rotate(image.get(), angle, &background);
      break;
    }
    case kAdvancedRotation:
      turned = FreeImage_RotateEx(image.get(), angle, 0.0, 0.0, width / 2.0, height / 2.0, FALSE);
      break;
    default:
      // Any other rotation type leaves the image unturned, though it may already have been
      // converted to 24 bits.
      return image;
  }
  return Replaced(std::move(image), turned);
}

}  // namespace tolvane
