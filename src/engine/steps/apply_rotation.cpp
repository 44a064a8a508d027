#include "engine/steps/apply_rotation.h"

namespace tolvane {

ImageHandle ApplyRotation(ImageHandle image, const RotationOptions& rotation) {
  if (!image || !rotation.enabled) return image;
  const double width = image.width();
  const double height = image.height();
  if (image.bpp() <= 16 || image.bpp() > 32) {
    FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
    image = Replaced(std::move(image), converted);
    if (!image) return image;
  }

  FIBITMAP* turned = nullptr;
  if (rotation.type == RotationType::Simple) {
    RGBQUAD background{};
    background.rgbRed = rotation.backColor.red;
    background.rgbGreen = rotation.backColor.green;
    background.rgbBlue = rotation.backColor.blue;
    turned = FreeImage_Rotate(image.get(), rotation.angle, &background);
  } else {
    turned = FreeImage_RotateEx(image.get(), rotation.angle, 0.0, 0.0, width / 2.0, height / 2.0,
                                FALSE);
  }
  return Replaced(std::move(image), turned);
}

}  // namespace tolvane
