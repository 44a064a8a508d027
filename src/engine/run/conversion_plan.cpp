/*
 * Turns the settings and a face's request into a shared, typed ConversionPlan, or into the first
 * PlanProblem met. A Planner keeps references to both and runs its checks in a fixed order: format
 * and image numbers, the chosen format's own rows, the image chain's steps, naming, jobs and the
 * image limit. Each check echoes what it is about to test, and a failed one stores its problem and
 * ends Run with no plan. Only once every check has passed does Fill turn the settings into enums,
 * numbers and the output description.
 */
#include "engine/run/conversion_plan.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/run/filename_mask.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// Echoes and checks one after the other; the first failed check ends the plan.
class Planner {
 public:
  // Only references are held, so a Planner must not outlive its arguments; PlanConversion builds
  // one and runs it within a single expression.
  Planner(const Settings& settings, const PlanRequest& request, const EchoLine& echo)
      : s_(settings), request_(request), echo_(settings, echo) {}

  PlanOutcome Run() {
    auto plan = std::make_shared<ConversionPlan>();
    // CheckFormatSettings runs only after CheckFormat has accepted the extension, because it
    // dereferences FindOutputFormat's result without a null test.
    if (!CheckFormat() || !CheckFormatSettings()) return {{}, problem_};
    // PlanSteps returns its problem itself instead of going through Fail. It fills plan->steps,
    // which Fill later reads for the watermark options.
    if (const PlanProblem problem = PlanSteps(s_, echo_, plan->steps); problem != PlanProblem::None)
      return {{}, problem};
    if (!CheckNaming()) return {{}, problem_};
    // Only negative values are refused; 0 is valid and RenderThreads turns it into one thread per
    // core.
    if (s_.conversionJobs < 0) return {{}, PlanProblem::Jobs};
    if (!WithinRange(SettingRow("Advanced", "Max Images"), s_.maxImages))
      return {{}, PlanProblem::MaxImages};
    // Fill comes last, so it can rely on a known output format and an image-number list that
    // parses.
    Fill(*plan);
    return {std::move(plan), PlanProblem::None};
  }

 private:
  void Echo(std::string_view label, std::string_view value) const { echo_.Line(label, value); }
  std::string Keyword(std::string_view group, std::string_view key) const {
    return echo_.Keyword(group, key);
  }
  // Stores the problem for Run and returns false, so a check can end with `return Fail(...)`.
  bool Fail(PlanProblem problem) {
    problem_ = problem;
    return false;
  }

  bool CheckFormat() {
    const std::string& extension = request_.outputExtension;
    Echo("Conversion: ", extension);
    if (!IsOutputFormat(extension)) return Fail(PlanProblem::ConversionType);
    // The frame-loading choice is echoed only for icon input, where it applies.
    if (request_.inputKind == "ico")
      Echo("ICO Frame Loading: ", Keyword("Input", "ICO Frame Loading"));
    if (!s_.imageNumbers.empty()) Echo("Image Numbers: ", s_.imageNumbers);
    // The list is parsed here only to validate it; Fill parses it again to store the numbers.
    if (!ReadImageNumbers(s_.imageNumbers)) return Fail(PlanProblem::ImageNumbers);
    return true;
  }

  // The rows of the chosen format only, then its depth and its quality, when it has one.
  bool CheckFormatSettings() {
    const std::string& extension = request_.outputExtension;
    // For example, "jpg" gives the prefix "JPG ", which selects the Output rows whose keys begin
    // with it.
    const std::string prefix = AsciiUpper(extension) + " ";
    for (const SettingDef& def : SettingTable()) {
      if (def.group != "Output" || !def.key.starts_with(prefix)) continue;
      // The chroma setting is echoed under a longer label than its key.
      const std::string label =
          def.key == "JPG Chroma" ? std::string("JPG Chroma Subsampling") : std::string(def.key);
      // Rows with keywords echo the keyword's name, and the other rows echo their formatted value.
      Echo(label + ": ",
           def.keywords.empty() ? FormatSettingValue(s_, def) : Keyword(def.group, def.key));
    }
    if (!IsAllowedBitDepth(extension, BitDepthSetting(s_, extension)))
      return Fail(PlanProblem::BitDepth);
    // The result is not null, because CheckFormat has already refused any extension that is not an
    // output format.
    const std::string_view qualityKey = FindOutputFormat(extension)->qualityKey;
    if (!qualityKey.empty()) {
      const SettingDef& quality = SettingRow("Output", qualityKey);
      if (!WithinRange(quality, NumberValue(s_, quality))) return Fail(PlanProblem::Quality);
    }
    return true;
  }

  bool CheckNaming() {
    Echo("Filename Mask: ", s_.filenameMask);
    if (!IsUsableMask(s_.filenameMask)) return Fail(PlanProblem::FilenameMask);
    Echo("File Timestamp: ", Keyword("Advanced", "File Timestamp"));
    if (Timestamp() == FileTimestamp::Custom) echo_.Number("Custom Timestamp: ", s_.customTimestamp);
    echo_.Number("Keep Subfolders: ", s_.keepSubfolders);
    return true;
  }

  // A stored code with no matching enum value falls back to Current.
  FileTimestamp Timestamp() const {
    return CodeAs<FileTimestamp>(SettingRow("Advanced", "File Timestamp"), s_.fileTimestamp)
        .value_or(FileTimestamp::Current);
  }

  void Fill(ConversionPlan& plan) const {
    plan.output = SelectOutputFormat(s_, request_.outputExtension, request_.outputFolder);
    plan.frameLoading = CodeAs<FrameLoading>(SettingRow("Input", "ICO Frame Loading"), s_.icoFrameLoading)
                            .value_or(FrameLoading::All);
    // The empty fallback is never taken after CheckFormat, which has already accepted the same
    // text.
    plan.imageNumbers = ReadImageNumbers(s_.imageNumbers).value_or(std::vector<int>{});
    // An exact palette applies only to output saved by the Bitmap route with the Exact colour
    // table.
    plan.exactPalette = plan.output.format->route == SaveRoute::Bitmap &&
                        FormatOptionsFrom(s_).bmpColorTable == BmpColorTable::Exact;
    plan.naming = {.mask = s_.filenameMask,
                   .keepSubfolders = s_.keepSubfolders != 0,
                   .timestamp = Timestamp(),
                   .customTimestamp = s_.customTimestamp};
    const WatermarkStep::Options& watermark = OptionsOf<WatermarkStep>(plan.steps);
    plan.watermarkUsesCounters = UsesCounters(watermark);
    plan.watermarkPicturePath = watermark.picturePath;
    // An answer carried in the request takes precedence over the setting, and a setting code with
    // no matching value gives Replace.
    plan.existingFiles = request_.existingFiles.value_or(
        CodeAs<ExistingFiles>(SettingRow("Advanced", "Existing Files"), s_.existingFiles)
            .value_or(ExistingFiles::Replace));
    // Only the window can ask; a run that was not answered replaces.
    if (plan.existingFiles == ExistingFiles::Ask) plan.existingFiles = ExistingFiles::Replace;
    plan.jobs = RenderThreads(s_.conversionJobs);
    plan.maxImages = s_.maxImages;
    plan.identifyInputs = request_.identifyInputs;
    plan.dryRun = request_.dryRun;
  }

  const Settings& s_;
  const PlanRequest& request_;
  const PlanEcho echo_;
  PlanProblem problem_ = PlanProblem::None;
};

}  // namespace

// Each comma-separated item is trimmed, must be 1 to 5 digits and must lie between 1 and 65535,
// and it is stored zero-based. For example, "1, 3" gives "1", then 0, then " 3", then 2, which
// returns {0, 2}. An empty item, as in "1,,2" or "1,", makes the whole list nullopt, while an
// all-blank text gives an empty list.
std::optional<std::vector<int>> ReadImageNumbers(std::string_view text) {
  // A program or library holds up to 65 535 images, which its icon groups number on.
  constexpr int kMostImages = 65535;
  // The five-digit cap keeps std::stoi far from int overflow; "99999" passes the digit test and is
  // then refused by the range check.
  constexpr size_t kMostDigits = 5;
  std::vector<int> numbers;
  if (TrimBlanks(text).empty()) return numbers;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = TrimBlanks(text.substr(0, comma));
    if (item.empty() || item.size() > kMostDigits ||
        item.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    // std::stoi cannot throw here, because the item is non-empty and holds only digits.
    const int number = std::stoi(std::string(item));
    if (number < 1 || number > kMostImages) return std::nullopt;
    numbers.push_back(number - 1);
    if (comma == std::string_view::npos) return numbers;
    // The text is advanced past the comma, and the loop then reads the next item.
    text.remove_prefix(comma + 1);
  }
}

PlanOutcome PlanConversion(const Settings& settings, const PlanRequest& request,
                           const EchoLine& echo) {
  return Planner(settings, request, echo).Run();
}

// An unknown extension still yields a description, with a null format and formatId 0.
RunDescription SelectOutputFormat(const Settings& settings, std::string_view extension,
                                  std::string outputFolder) {
  RunDescription description;
  description.outputFolder = std::move(outputFolder);
  description.outputExtension = std::string(extension);
  description.format = FindOutputFormat(extension);
  description.formatId = description.format ? description.format->id : 0;
  description.outputDepth = BitDepthSetting(settings, extension);
  description.saveFlags = SaveFlagsFor(extension, FormatOptionsFrom(settings));
  // A depth setting of 0 means automatic, and OutputDepthOf then picks the depth per image.
  description.automaticDepth = description.outputDepth == 0;
  return description;
}

// Zero or a negative value means one thread per core. A core count that reads as 0 is clamped up
// to 1, and 200 is clamped down to kMaxJobs, which is 64.
int32_t RenderThreads(int32_t conversionJobs) {
  if (conversionJobs <= 0)
    conversionJobs = static_cast<int32_t>(std::thread::hardware_concurrency());
  return std::clamp(conversionJobs, 1, kMaxJobs);
}

}  // namespace tolvane
