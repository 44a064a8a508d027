/*
 * Builds the two texts the console shows for a failed plan check: a fixed error line for each
 * PlanProblem, and a longer reason that names the option, its current value and what would be
 * accepted. The reasons read values back from the Settings, take allowed ranges and depths from
 * the setting table and the format catalogue, and pass text the user typed through ShownName
 * before it reaches standard error. OptionErrorMessage maps a setting definition to its problem by
 * group and key and reuses the error line, so the option check and the run's check print the same
 * words.
 */
#include "cli/setting_checks.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cli/console_paths.h"
#include "cli/near_name.h"
#include "program/stderr_lines.h"
#include "engine/core/format_catalogue.h"
#include "engine/run/filename_mask.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// User-given names pass through here before reaching standard error, bounded by kLongestName.
std::string Escaped(std::string_view text) { return ShownName(Stream::Err, text, kLongestName); }

// Lists every output format's extension in catalogue order; when NearestName finds one close to
// the typed text, a suggestion is added, and otherwise only the list is given.
std::string ConversionTypeReason(std::string_view extension) {
  std::vector<std::string_view> names;
  std::string list;
  for (const OutputFormat& format : OutputFormats()) {
    names.push_back(format.extension);
    list += (list.empty() ? "" : ", ") + std::string(format.extension);
  }
  std::string reason = "-c " + Escaped(extension) + ": no output format of that name; the formats are " + list;
  const std::optional<size_t> nearest = NearestName(extension, names);
  if (nearest) reason += "; did you mean " + std::string(names[*nearest]) + "?";
  return reason;
}

// The accepted depths come from the catalogue entry for the format; an extension that names no
// format lists no depths.
std::string DepthReason(const Settings& settings, std::string_view extension) {
  const OutputFormat* format = FindOutputFormat(extension);
  std::string depths;
  if (format)
    for (int depth : AllowedDepths(*format)) depths += (depths.empty() ? "" : ", ") + std::to_string(depth);
  return "--" + std::string(extension) + "-bpp=" + std::to_string(BitDepthSetting(settings, extension)) +
         ": " + std::string(extension) + " takes 0 (the depth chosen for each image) or " + depths;
}

// Why a value of the setting `group`/`key` is refused: it lies outside the table's range.
std::string RangeReason(std::string_view option, std::string_view value, std::string_view group,
                        std::string_view key) {
  // The range is written from the setting's own table row, so the message follows any change to
  // the table.
  return std::string(option) + "=" + std::string(value) + ": the value must lie within " +
         RangeText(SettingRow(group, key));
}

std::string WatermarkPictureReason(const Settings& settings) {
  // An empty path gets its own message before FileProblem is asked about it.
  if (settings.image.empty()) return "--wm-image needs a picture file: --wm-image=FILE";
  const std::string problem = FileProblem(settings.image);
  // A non-empty FileProblem text replaces the generic "not a picture" reason.
  return "--wm-image=" + Escaped(settings.image) + ": " +
         (problem.empty() ? "not a picture that can be read (PNG, BMP or JPEG)" : problem);
}

std::string WatermarkFontReason(const Settings& settings) {
  // A size of 0 or below is reported first; the font name is blamed only when the size is
  // positive.
  if (settings.fontSize <= 0)
    return "--wm-font-size=" + std::to_string(settings.fontSize) + ": the size must be above 0 points";
  return "--wm-font=" + Escaped(settings.font) + ": no font of that name is installed";
}

std::string MaskReason(const Settings& settings) {
  // MaskProblem supplies the rest of the sentence after "the mask".
  return "--filename-mask=" + ShownName(Stream::Err, settings.filenameMask) + ": the mask " +
         MaskProblem(settings.filenameMask);
}

}  // namespace

std::string ConsoleErrorLine(PlanProblem problem, std::string_view extension) {
  const std::string name(extension);
  switch (problem) {
    // Both watermark-image problems share one line, and only the depth and quality lines use
    // `extension`.
    case PlanProblem::None: return {};
    case PlanProblem::ConversionType: return "Error: Invalid conversion type";
    case PlanProblem::BitDepth: return "Error: Invalid " + name + "-bpp value";
    case PlanProblem::Quality: return "Error: Invalid " + name + "-quality value";
    case PlanProblem::Width: return "Error: Invalid width value";
    case PlanProblem::Height: return "Error: Invalid height value";
    case PlanProblem::Brightness: return "Error: Invalid brightness value";
    case PlanProblem::Contrast: return "Error: Invalid contrast value";
    case PlanProblem::Gamma: return "Error: Invalid gamma value";
    case PlanProblem::EmptyWatermarkImage:
    case PlanProblem::WatermarkImage: return "Error: Invalid watermark image";
    case PlanProblem::WatermarkFont: return "Error: Invalid watermark font";
    case PlanProblem::Jobs: return "Error: Invalid jobs value";
    case PlanProblem::FilenameMask: return "Error: Invalid filename-mask value";
    case PlanProblem::ImageNumbers: return "Error: Invalid image value";
    case PlanProblem::MaxImages: return "Error: Invalid max-images value";
  }
  // Reached only for a value outside the named enumerators, which gets an empty line like None.
  return {};
}

std::string OptionErrorMessage(const SettingDef& def) {
  // The extension is the key's first word in lower case: "PNG BPP" gives "png"; a key with no
  // blank gives the whole key.
  const std::string extension = AsciiLower(def.key.substr(0, def.key.find(' ')));
  PlanProblem problem = PlanProblem::None;
  // Output keys match by their ending, so each format's depth and quality rows are caught; all
  // other keys must match whole. A key that matches none keeps None, and its message is empty.
  if (def.group == "Output" && def.key.ends_with(" BPP")) problem = PlanProblem::BitDepth;
  else if (def.group == "Output" && def.key.ends_with(" Quality")) problem = PlanProblem::Quality;
  else if (def.key == "Image Width") problem = PlanProblem::Width;
  else if (def.key == "Image Height") problem = PlanProblem::Height;
  else if (def.key == "Image Brightness") problem = PlanProblem::Brightness;
  else if (def.key == "Image Contrast") problem = PlanProblem::Contrast;
  else if (def.key == "Image Gamma") problem = PlanProblem::Gamma;
  else if (def.key == "Conversion Jobs") problem = PlanProblem::Jobs;
  else if (def.key == "Image Numbers") problem = PlanProblem::ImageNumbers;
  else if (def.key == "Filename Mask") problem = PlanProblem::FilenameMask;
  else if (def.key == "Max Images") problem = PlanProblem::MaxImages;
  const std::string line = ConsoleErrorLine(problem, extension);
  constexpr std::string_view kPrefix = "Error: ";
  // "Error: Invalid width value" becomes "Invalid width value"; an empty line stays empty.
  return line.starts_with(kPrefix) ? line.substr(kPrefix.size()) : line;
}

std::string ConsoleErrorReason(PlanProblem problem, const Settings& settings,
                               std::string_view extension) {
  const std::string name(extension);
  switch (problem) {
    case PlanProblem::None: return {};
    case PlanProblem::ConversionType: return ConversionTypeReason(extension);
    case PlanProblem::BitDepth: return DepthReason(settings, extension);
    case PlanProblem::Quality: {
      // The quality row's key comes from the catalogue entry, so `extension` must name a known
      // format here.
      const std::string_view key = FindOutputFormat(extension)->qualityKey;
      // The stored number is cast to a whole number, so 92.0 shows as "92".
      const auto value = static_cast<int64_t>(NumberValue(settings, SettingRow("Output", key)));
      return RangeReason("--" + name + "-quality", std::to_string(value), "Output", key);
    }
    case PlanProblem::Width:
    case PlanProblem::Height: {
      const bool width = problem == PlanProblem::Width;
      const int32_t value = width ? settings.imageWidth : settings.imageHeight;
      // A value of 0 reads "--width is 0"; any other value follows "=", as in "--width=-5".
      return std::string(width ? "--width" : "--height") +
             (value == 0 ? std::string(" is 0") : "=" + std::to_string(value)) +
             ": a resize needs both --width and --height, each 1 or more";
    }
    case PlanProblem::Brightness:
      return RangeReason("--brightness", std::to_string(settings.imageBrightness), "Adjustment",
                         "Image Brightness");
    case PlanProblem::Contrast:
      return RangeReason("--contrast", std::to_string(settings.imageContrast), "Adjustment",
                         "Image Contrast");
    case PlanProblem::Gamma: {
      char value[64];
      // A finite gamma shows two decimals (1.5 gives "1.50"); NaN or infinity goes through
      // FormatFloatValue instead.
      std::snprintf(value, sizeof value, "%.2f", static_cast<double>(settings.imageGamma));
      return RangeReason("--gamma",
                         std::isfinite(settings.imageGamma) ? value : FormatFloatValue(settings.imageGamma),
                         "Adjustment", "Image Gamma");
    }
    case PlanProblem::EmptyWatermarkImage:
    case PlanProblem::WatermarkImage: return WatermarkPictureReason(settings);
    case PlanProblem::WatermarkFont: return WatermarkFontReason(settings);
    case PlanProblem::Jobs:
      return "--jobs=" + std::to_string(settings.conversionJobs) +
             ": the number of files converted at once is 1 or more, or 0 for one per core";
    case PlanProblem::FilenameMask: return MaskReason(settings);
    case PlanProblem::ImageNumbers:
      return "--image=" + ShownName(Stream::Err, settings.imageNumbers) +
             ": image numbers are whole numbers from 1 to 65535, apart by commas: --image=1,3";
    case PlanProblem::MaxImages:
      return RangeReason("--max-images", std::to_string(settings.maxImages), "Advanced",
                         "Max Images");
  }
  return {};
}

}  // namespace tolvane
