#include "engine/run/conversion_plan.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/core/format_catalogue.h"
#include "engine/run/output_naming.h"
#include "engine/steps/watermark/watermark_font.h"
#include "engine/steps/watermark/watermark_picture.h"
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

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Echoes and checks one after the other; the first failed check ends the plan.
class Planner {
 public:
  Planner(const Settings& settings, const PlanRequest& request, const EchoLine& echo)
      : s_(settings), request_(request), echo_(echo) {}

  PlanOutcome Run() {
    auto plan = std::make_shared<ConversionPlan>();
    if (!CheckFormat() || !CheckFormatSettings() || !CheckSteps(*plan)) return {{}, problem_};
    if (s_.conversionJobs < 0) return {{}, PlanProblem::Jobs};
    Fill(*plan);
    return {std::move(plan), PlanProblem::None};
  }

 private:
  void Echo(std::string_view label, std::string_view value) const {
    if (echo_) echo_(label, value);
  }
  std::string Keyword(std::string_view group, std::string_view key) const {
    return CurrentKeyword(s_, group, key);
  }
  bool Fail(PlanProblem problem) {
    problem_ = problem;
    return false;
  }

  bool CheckFormat() {
    const std::string& extension = request_.outputExtension;
    Echo("Conversion: ", extension);
    if (!IsOutputFormat(extension)) return Fail(PlanProblem::ConversionType);
    if (request_.inputKind == "ico")
      Echo("ICO Frame Loading: ", Keyword("Input", "ICO Frame Loading"));
    if (!s_.imageNumbers.empty()) Echo("Image Numbers: ", s_.imageNumbers);
    if (!ReadImageNumbers(s_.imageNumbers)) return Fail(PlanProblem::ImageNumbers);
    return true;
  }

  // The rows of the chosen format only, then its depth and, for jpg and webp, quality.
  bool CheckFormatSettings() {
    const std::string& extension = request_.outputExtension;
    const std::string prefix = AsciiUpper(extension) + " ";
    for (const SettingDef& def : SettingTable()) {
      if (def.group != "Output" || !def.key.starts_with(prefix)) continue;
      // The chroma setting is echoed under a longer label than its key.
      const std::string label =
          def.key == "JPG Chroma" ? std::string("JPG Chroma Subsampling") : std::string(def.key);
      Echo(label + ": ",
           def.keywords.empty() ? FormatSettingValue(s_, def) : Keyword(def.group, def.key));
    }
    if (!IsAllowedBitDepth(extension, BitDepthSetting(s_, extension)))
      return Fail(PlanProblem::BitDepth);
    const int32_t quality = extension == "jpg"    ? s_.jpgQuality
                            : extension == "webp" ? s_.webpQuality
                                                  : 1;
    if (!InRange(quality, 1, 100)) return Fail(PlanProblem::Quality);
    return true;
  }

  bool CheckSteps(ConversionPlan& plan) {
    EchoRotation();
    if (!CheckResize()) return false;
    Echo("Flip Horizontal: ", Number(s_.doImageFlipHorizontal));
    Echo("Flip Vertical: ", Number(s_.doImageFlipVertical));
    if (!CheckColorCorrection()) return false;
    Echo("Greyscale: ", Number(s_.doImageGreyscale));
    if (s_.doImageThreshold) Echo("Image Threshold: ", Number(s_.imageThreshold));
    if (s_.doImageDither)
      Echo("Image Dithering Algorithm: ", Keyword("Adjustment", "Image Dither Algorithm"));
    EchoFrame();
    if (!CheckWatermark(plan.output)) return false;
    return CheckNaming();
  }

  void EchoRotation() const {
    if (!s_.doImageRotation) return;
    Echo("Image Rotation Type: ", Keyword("Transform", "Image Rotation Type"));
    Echo("Image Rotation: ", Number(s_.imageRotation));
    Echo("Image Rotation Back Color: ", s_.imageRotationBackColor);
  }

  // Both sizes must be given for any resize; a negative size passes.
  bool CheckResize() {
    if (!s_.doImageResize) return true;
    Echo("Width: ", Number(s_.imageWidth) + " " + Keyword("Transform", "Image Width Unit"));
    if (s_.imageWidth == 0) return Fail(PlanProblem::Width);
    Echo("Height: ", Number(s_.imageHeight) + " " + Keyword("Transform", "Image Height Unit"));
    if (s_.imageHeight == 0) return Fail(PlanProblem::Height);
    Echo("Keep Aspect Ratio: ", Number(s_.keepAspectRatio));
    Echo("Image Resize Type: ", Keyword("Transform", "Image Resize Type"));
    Echo("Image Resize Algorithm: ", Keyword("Transform", "Image Resize Algorithm"));
    return true;
  }

  bool CheckColorCorrection() {
    if (!s_.doImageColorCorrection) return true;
    Echo("Brightness: ", Number(s_.imageBrightness));
    if (!InRange(s_.imageBrightness, -100, 100)) return Fail(PlanProblem::Brightness);
    Echo("Contrast: ", Number(s_.imageContrast));
    if (!InRange(s_.imageContrast, -100, 100)) return Fail(PlanProblem::Contrast);
    Echo("Gamma: ", TwoDecimals(s_.imageGamma));
    // Written so that NaN fails too: it would poison every pixel of the gamma table.
    if (!(s_.imageGamma >= 0.01f && s_.imageGamma <= 9.99f)) return Fail(PlanProblem::Gamma);
    Echo("Invert: ", Number(s_.imageInvert));
    return true;
  }

  void EchoFrame() const {
    Echo("Frame: ", Keyword("Frame", "Do Frame"));
    if (s_.doFrame != 1) return;
    Echo("Frame left: ", Number(s_.solidLeft));
    Echo("Frame right: ", Number(s_.solidRight));
    Echo("Frame top: ", Number(s_.solidTop));
    Echo("Frame bottom: ", Number(s_.solidBottom));
    Echo("Frame left color: ", s_.solidLeftColor);
    Echo("Frame right color: ", s_.solidRightColor);
    Echo("Frame top color: ", s_.solidTopColor);
    Echo("Frame bottom color: ", s_.solidBottomColor);
    Echo("Frame opacity: ", Number(s_.solidOpacity));
  }

  bool CheckWatermark(RunDescription& output) {
    Echo("Watermark: ", Keyword("Watermark", "Do Watermark"));
    if (s_.doWatermark == 1) return CheckTextWatermark(output);
    if (s_.doWatermark == 2) return CheckPictureWatermark(output);
    return true;
  }

  bool CheckTextWatermark(RunDescription& output) {
    Echo("Watermark text: ", s_.text);
    Echo("Watermark font: ", s_.font);
    Echo("Watermark font size: ", Number(s_.fontSize));
    Echo("Watermark font leading: ", Number(s_.fontLeading));
    Echo("Watermark font color: ", s_.fontColor);
    Echo("Watermark font style: ", Keyword("Watermark", "Font Style"));
    Echo("Watermark font effect: ", Keyword("Watermark", "Font Effect"));
    Echo("Watermark text antialiasing: ", Number(s_.textAntialiasing));
    Echo("Watermark text alignment: ", Keyword("Watermark", "Text Alignment"));
    Echo("Watermark text padding: ", Number(s_.textPadding));
    Echo("Watermark text opacity: ", Number(s_.textOpacity));
    Echo("Watermark background color: ", s_.backColor);
    Echo("Watermark background opacity: ", Number(s_.backOpacity));
    Echo("Watermark boundary: ", Keyword("Watermark", "Text Boundary"));
    Echo("Watermark position: ", Keyword("Watermark", "Text Position"));
    Echo("Watermark offset (x/y): ", Number(s_.textXOffset) + "/" + Number(s_.textYOffset));
    Echo("Watermark rotation: ", Number(s_.textRotation));
    Echo("Watermark size/mode: ", Keyword("Watermark", "Text Size"));
    output.watermarkFont = LoadWatermarkFont(s_);
    return output.watermarkFont ? true : Fail(PlanProblem::WatermarkFont);
  }

  bool CheckPictureWatermark(RunDescription& output) {
    Echo("Watermark image: ", s_.image);
    Echo("Watermark greyscale: ", Number(s_.imageGreyscale));
    Echo("Watermark opacity: ", Number(s_.imageOpacity));
    Echo("Watermark boundary: ", Keyword("Watermark", "Image Boundary"));
    Echo("Watermark position: ", Keyword("Watermark", "Image Position"));
    Echo("Watermark offset (x/y): ", Number(s_.imageXOffset) + "/" + Number(s_.imageYOffset));
    Echo("Watermark rotation: ", Number(s_.watermarkImageRotation));
    Echo("Watermark size/mode: ", Keyword("Watermark", "Image Size"));
    if (s_.image.empty()) return Fail(PlanProblem::EmptyWatermarkImage);
    // A picture that does not decode fails too, instead of every file being converted
    // without the watermark it asked for.
    output.watermarkPicture = LoadWatermarkPicture(s_);
    return output.watermarkPicture ? true : Fail(PlanProblem::WatermarkImage);
  }

  bool CheckNaming() {
    Echo("Filename Mask: ", s_.filenameMask);
    if (!IsUsableMask(s_.filenameMask)) return Fail(PlanProblem::FilenameMask);
    Echo("File Timestamp: ", Keyword("Advanced", "File Timestamp"));
    if (s_.fileTimestamp == 2) Echo("Custom Timestamp: ", Number(s_.customTimestamp));
    Echo("Keep Subfolders: ", Number(s_.keepSubfolders));
    return true;
  }

  void Fill(ConversionPlan& plan) const {
    RunDescription output = SelectOutputFormat(s_, request_.outputExtension, request_.outputFolder);
    output.watermarkFont = std::move(plan.output.watermarkFont);
    output.watermarkPicture = std::move(plan.output.watermarkPicture);
    plan.output = std::move(output);
    plan.frameLoading = s_.icoFrameLoading >= 1 &&
                                s_.icoFrameLoading <= static_cast<int32_t>(FrameLoading::Smallest)
                            ? static_cast<FrameLoading>(s_.icoFrameLoading)
                            : FrameLoading::All;
    plan.imageNumbers = ReadImageNumbers(s_.imageNumbers).value_or(std::vector<int>{});
    plan.exactPalette = request_.outputExtension == "bmp" && s_.bmpColorTable == 1;
    plan.steps = StepOptionsFrom(s_);
    plan.naming = {.mask = s_.filenameMask,
                   .keepSubfolders = s_.keepSubfolders != 0,
                   .timestamp = s_.fileTimestamp == 1   ? FileTimestamp::Original
                                : s_.fileTimestamp == 2 ? FileTimestamp::Custom
                                                        : FileTimestamp::Current,
                   .customTimestamp = s_.customTimestamp};
    const WatermarkOptions& watermark = plan.steps.watermark;
    const std::string text = AsciiLower(watermark.text);
    plan.watermarkUsesCounters =
        watermark.kind == WatermarkKind::Text && std::ranges::count(text, '%') > 1 &&
        (text.find("%n%") != std::string::npos || text.find("%rnd%") != std::string::npos);
    if (watermark.kind == WatermarkKind::Picture) plan.watermarkPicturePath = s_.image;
    plan.existingFiles = request_.existingFiles.value_or(
        s_.existingFiles >= 0 && s_.existingFiles <= 3 ? static_cast<ExistingFiles>(s_.existingFiles)
                                                       : ExistingFiles::Replace);
    // Only the window can ask; a run that was not answered replaces.
    if (plan.existingFiles == ExistingFiles::Ask) plan.existingFiles = ExistingFiles::Replace;
    plan.jobs = RenderThreads(s_.conversionJobs);
    plan.identifyInputs = request_.identifyInputs;
    plan.dryRun = request_.dryRun;
  }

  const Settings& s_;
  const PlanRequest& request_;
  const EchoLine& echo_;
  PlanProblem problem_ = PlanProblem::None;
};

}  // namespace

std::optional<std::vector<int>> ReadImageNumbers(std::string_view text) {
  constexpr int kMostImages = 256;
  std::vector<int> numbers;
  if (TrimBlanks(text).empty()) return numbers;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = TrimBlanks(text.substr(0, comma));
    if (item.empty() || item.size() > 3 || item.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    const int number = std::stoi(std::string(item));
    if (number < 1 || number > kMostImages) return std::nullopt;
    numbers.push_back(number - 1);
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

PlanOutcome PlanConversion(const Settings& settings, const PlanRequest& request,
                           const EchoLine& echo) {
  return Planner(settings, request, echo).Run();
}

RunDescription SelectOutputFormat(const Settings& settings, std::string_view extension,
                                  std::string outputFolder) {
  RunDescription description;
  description.outputFolder = std::move(outputFolder);
  description.outputExtension = std::string(extension);
  description.format = FindOutputFormat(extension);
  description.formatId = description.format ? description.format->id : 0;
  description.outputDepth = BitDepthSetting(settings, extension);
  description.saveFlags = SaveFlagsFor(extension, settings);
  description.automaticDepth = description.outputDepth == 0;
  return description;
}

int32_t RenderThreads(int32_t conversionJobs) {
  if (conversionJobs <= 0)
    conversionJobs = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::clamp(conversionJobs, 1, kMaxJobs);
}

}  // namespace tolvane
