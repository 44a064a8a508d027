#include "cli/setting_checks.h"

#include <cstdio>
#include <string>

#include "engine/format_catalogue.h"
#include "engine/watermark_font.h"
#include "engine/watermark_picture.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

std::string Number(int32_t value) { return std::to_string(value); }

std::string TwoDecimals(float value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

// The label of a format option in the echo: its key, except for the chroma setting.
std::string_view EchoLabel(const SettingDef& def) {
  return def.key == "JPG Chroma" ? std::string_view("JPG Chroma Subsampling") : def.key;
}

// The echoed value of a format option: the keyword of a coded setting, else the number.
std::string EchoValue(const Settings& settings, const SettingDef& def) {
  if (!def.keywords.empty()) return CurrentKeyword(settings, def.group, def.key);
  return FormatSettingValue(settings, def);
}

std::string Keyword(const Settings& settings, std::string_view group, std::string_view key) {
  return CurrentKeyword(settings, group, key);
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

void EchoRotation(const Settings& s, const ConsoleReport& report) {
  if (!s.doImageRotation) return;
  report.Echo("Image Rotation Type: ", Keyword(s, "Transform", "Image Rotation Type"));
  report.Echo("Image Rotation: ", Number(s.imageRotation));
  report.Echo("Image Rotation Back Color: ", s.imageRotationBackColor);
}

bool CheckResize(const Settings& s, const ConsoleReport& report) {
  if (!s.doImageResize) return true;
  report.Echo("Width: ", Number(s.imageWidth) + " " + Keyword(s, "Transform", "Image Width Unit"));
  if (s.imageWidth == 0) return report.Fail("Error: Invalid width value");
  report.Echo("Height: ",
              Number(s.imageHeight) + " " + Keyword(s, "Transform", "Image Height Unit"));
  if (s.imageHeight == 0) return report.Fail("Error: Invalid height value");
  report.Echo("Keep Aspect Ratio: ", Number(s.keepAspectRatio));
  report.Echo("Image Resize Type: ", Keyword(s, "Transform", "Image Resize Type"));
  report.Echo("Image Resize Algorithm: ", Keyword(s, "Transform", "Image Resize Algorithm"));
  return true;
}

bool CheckColorCorrection(const Settings& s, const ConsoleReport& report) {
  if (!s.doImageColorCorrection) return true;
  report.Echo("Brightness: ", Number(s.imageBrightness));
  if (!InRange(s.imageBrightness, -100, 100)) return report.Fail("Error: Invalid brightness value");
  report.Echo("Contrast: ", Number(s.imageContrast));
  if (!InRange(s.imageContrast, -100, 100)) return report.Fail("Error: Invalid contrast value");
  report.Echo("Gamma: ", TwoDecimals(s.imageGamma));
  // Written so that NaN fails too: it would poison every pixel of the gamma table.
  if (!(s.imageGamma >= 0.01f && s.imageGamma <= 9.99f))
    return report.Fail("Error: Invalid gamma value");
  report.Echo("Invert: ", Number(s.imageInvert));
  return true;
}

void EchoFrame(const Settings& s, const ConsoleReport& report) {
  report.Echo("Frame: ", Keyword(s, "Frame", "Do Frame"));
  if (s.doFrame != 1) return;
  report.Echo("Frame left: ", Number(s.solidLeft));
  report.Echo("Frame right: ", Number(s.solidRight));
  report.Echo("Frame top: ", Number(s.solidTop));
  report.Echo("Frame bottom: ", Number(s.solidBottom));
  report.Echo("Frame left color: ", s.solidLeftColor);
  report.Echo("Frame right color: ", s.solidRightColor);
  report.Echo("Frame top color: ", s.solidTopColor);
  report.Echo("Frame bottom color: ", s.solidBottomColor);
  report.Echo("Frame opacity: ", Number(s.solidOpacity));
}

bool CheckTextWatermark(const Settings& s, RunDescription& description,
                        const ConsoleReport& report) {
  report.Echo("Watermark text: ", s.text);
  report.Echo("Watermark font: ", s.font);
  report.Echo("Watermark font size: ", Number(s.fontSize));
  report.Echo("Watermark font leading: ", Number(s.fontLeading));
  report.Echo("Watermark font color: ", s.fontColor);
  report.Echo("Watermark font style: ", Keyword(s, "Watermark", "Font Style"));
  report.Echo("Watermark font effect: ", Keyword(s, "Watermark", "Font Effect"));
  report.Echo("Watermark text antialiasing: ", Number(s.textAntialiasing));
  report.Echo("Watermark text alignment: ", Keyword(s, "Watermark", "Text Alignment"));
  report.Echo("Watermark text padding: ", Number(s.textPadding));
  report.Echo("Watermark text opacity: ", Number(s.textOpacity));
  report.Echo("Watermark background color: ", s.backColor);
  report.Echo("Watermark background opacity: ", Number(s.backOpacity));
  report.Echo("Watermark boundary: ", Keyword(s, "Watermark", "Text Boundary"));
  report.Echo("Watermark position: ", Keyword(s, "Watermark", "Text Position"));
  report.Echo("Watermark offset (x/y): ", Number(s.textXOffset) + "/" + Number(s.textYOffset));
  report.Echo("Watermark rotation: ", Number(s.textRotation));
  report.Echo("Watermark size/mode: ", Keyword(s, "Watermark", "Text Size"));
  description.watermarkFont = LoadWatermarkFont(s);
  if (!description.watermarkFont) return report.Fail("Error: Invalid watermark font");
  return true;
}

bool CheckImageWatermark(const Settings& s, RunDescription& description,
                         const ConsoleReport& report) {
  report.Echo("Watermark image: ", s.image);
  report.Echo("Watermark greyscale: ", Number(s.imageGreyscale));
  report.Echo("Watermark opacity: ", Number(s.imageOpacity));
  report.Echo("Watermark boundary: ", Keyword(s, "Watermark", "Image Boundary"));
  report.Echo("Watermark position: ", Keyword(s, "Watermark", "Image Position"));
  report.Echo("Watermark offset (x/y): ", Number(s.imageXOffset) + "/" + Number(s.imageYOffset));
  report.Echo("Watermark rotation: ", Number(s.watermarkImageRotation));
  report.Echo("Watermark size/mode: ", Keyword(s, "Watermark", "Image Size"));
  // A missing or empty file fails, and so does a picture that does not decode, instead of
  // every file being converted without the watermark it asked for.
  description.watermarkPicture = LoadWatermarkPicture(s);
  if (!description.watermarkPicture) return report.Fail("Error: Invalid watermark image");
  return true;
}

bool CheckWatermark(const Settings& s, RunDescription& description, const ConsoleReport& report) {
  report.Echo("Watermark: ", Keyword(s, "Watermark", "Do Watermark"));
  if (s.doWatermark == 1) return CheckTextWatermark(s, description, report);
  if (s.doWatermark == 2) return CheckImageWatermark(s, description, report);
  return true;
}

void EchoNaming(const Settings& s, const ConsoleReport& report) {
  report.Echo("Filename Mask: ", s.filenameMask);
  report.Echo("File Timestamp: ", Keyword(s, "Advanced", "File Timestamp"));
  if (s.fileTimestamp == 2) report.Echo("Custom Timestamp: ", Number(s.customTimestamp));
  report.Echo("Keep Subfolders: ", Number(s.keepSubfolders));
}

}  // namespace

bool CheckFormatSettings(const Settings& settings, std::string_view extension,
                         const ConsoleReport& report) {
  const std::string prefix = AsciiUpper(extension) + " ";
  for (const SettingDef& def : SettingTable())
    if (def.group == "Output" && def.key.starts_with(prefix))
      report.Echo(std::string(EchoLabel(def)) + ": ", EchoValue(settings, def));
  const std::string name(extension);
  if (!IsAllowedBitDepth(extension, BitDepthSetting(settings, extension)))
    return report.Fail("Error: Invalid " + name + "-bpp value");
  const int32_t quality = name == "jpg" ? settings.jpgQuality
                          : name == "webp" ? settings.webpQuality
                                           : 1;
  if (!InRange(quality, 1, 100)) return report.Fail("Error: Invalid " + name + "-quality value");
  return true;
}

bool CheckStepSettings(const Settings& settings, RunDescription& description,
                       const ConsoleReport& report) {
  EchoRotation(settings, report);
  if (!CheckResize(settings, report)) return false;
  report.Echo("Flip Horizontal: ", Number(settings.doImageFlipHorizontal));
  report.Echo("Flip Vertical: ", Number(settings.doImageFlipVertical));
  if (!CheckColorCorrection(settings, report)) return false;
  report.Echo("Greyscale: ", Number(settings.doImageGreyscale));
  if (settings.doImageThreshold)
    report.Echo("Image Threshold: ", Number(settings.imageThreshold));
  if (settings.doImageDither)
    report.Echo("Image Dithering Algorithm: ", Keyword(settings, "Adjustment", "Image Dither Algorithm"));
  EchoFrame(settings, report);
  if (!CheckWatermark(settings, description, report)) return false;
  EchoNaming(settings, report);
  return true;
}

}  // namespace tolvane
