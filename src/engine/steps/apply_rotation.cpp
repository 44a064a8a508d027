/*
 * Checks the rotation settings in From, echoes them in Plan without refusing any, and in Apply
 * turns the image either with the library's simple rotate and a back colour or with its extended
 * rotate about the image centre.
 */
#include "engine/steps/apply_rotation.h"

#include "settings/setting_table.h"

namespace tolvane {

RotationStep::Options RotationStep::From(const Settings& s) {
  const std::optional<RotationType> type =
      CodeAs<RotationType>(SettingRow("Transform", "Image Rotation Type"), s.imageRotationType);
  // An angle outside 1 to 359, such as 0, 360 or a negative one, or an unknown type switches the
  // rotation off instead of failing the plan.
  return {.enabled = s.doImageRotation != 0 && type && s.imageRotation >= 1 && s.imageRotation <= 359,
          .type = type.value_or(RotationType::Simple),
          .angle = s.imageRotation,
          .backColor = ColorFromText(s.imageRotationBackColor)};
}

PlanProblem RotationStep::Plan(const Settings& s, const Options&, const PlanEcho& echo) {
  if (!s.doImageRotation) return PlanProblem::None;
  echo.KeywordLine("Image Rotation Type: ", "Transform", "Image Rotation Type");
  echo.Number("Image Rotation: ", s.imageRotation);
  echo.Line("Image Rotation Back Color: ", s.imageRotationBackColor);
  return PlanProblem::None;
}

ImageHandle RotationStep::Apply(ImageHandle image, const Options& rotation, const StepContext&) {
  if (!image || !rotation.enabled) return image;
  // The size is read before the depth conversion; converting the depth does not change width or
  // height, so the centre still holds afterwards.
  const double width = image.width();
  const double height = image.height();
  image = In24BitsUnless(std::move(image), [](unsigned bpp) { return bpp > 16 && bpp <= 32; });
  if (!image) return image;

  FIBITMAP* turned = nullptr;
  if (rotation.type == RotationType::Simple) {
    // Value-initialised so the reserved byte is zero; only the three colour bytes are set.
    RGBQUAD background{};
    background.rgbRed = rotation.backColor.red;
    background.rgbGreen = rotation.backColor.green;
    background.rgbBlue = rotation.backColor.blue;
    turned = FreeImage_Rotate(image.get(), rotation.angle, &background);
  } else {
    // No shift, the origin at the image centre and FALSE for no masking.
    turned = FreeImage_RotateEx(image.get(), rotation.angle, 0.0, 0.0, width / 2.0, height / 2.0,
                                FALSE);
  }
  return Replaced(std::move(image), turned);
}

}  // namespace tolvane
