// A conversion run planned once, for both faces: the settings checked and turned into
// typed options, the output format fixed, the watermark's font or picture loaded. The
// plan is immutable and shared by every thread of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format_catalogue.h"
#include "engine/core/plan_problem.h"
#include "engine/steps/image_chain.h"
#include "settings/settings.h"

namespace tolvane {

// The output of a run: folder and format, as `SelectOutputFormat` fixes them.
struct RunDescription {
  std::string outputFolder;     // always ends in "/"
  std::string outputExtension;  // lower case, one of the output formats
  const OutputFormat* format = nullptr;  // the extension's catalogue row
  int32_t formatId = 0;         // FreeImage format or DevIL image type
  int32_t outputDepth = 0;      // the format's depth setting; 0 is automatic
  bool automaticDepth = false;
  int32_t saveFlags = 0;
};

// Which images of an icon are converted (`ICO Frame Loading`).
enum class FrameLoading : uint8_t { All, First, Middle, Last, Random, Largest, Smallest };

// The time stamp a converted file gets (`File Timestamp`).
enum class FileTimestamp : uint8_t {
  Current,   // as written
  Original,  // the input's last-modified time
  Custom,    // `Custom Timestamp`
};

// What becomes of a file from before the run that has an output's name
// (`Existing Files`).
enum class ExistingFiles : uint8_t {
  Ask,      // the window asks before the run (CountReplacedOutputs); a run replaces
  Replace,
  Keep,     // the file stays and the image is not written
  Rename,   // the output takes "-2", "-3", ... as for names an earlier output took
};

struct NamingOptions {
  std::string mask;  // `Filename Mask` as set
  bool keepSubfolders = true;
  FileTimestamp timestamp = FileTimestamp::Current;
  int32_t customTimestamp = 0;  // local seconds since 1970
};

struct ConversionPlan {
  RunDescription output;
  FrameLoading frameLoading = FrameLoading::All;
  std::vector<int> imageNumbers;  // from 0 (`Image Numbers`); when set, these and no others
  bool exactPalette = false;  // 8-bit bmp with only the colours in use (`BMP Color Table`)
  StepOptions steps;
  NamingOptions naming;
  ExistingFiles existingFiles = ExistingFiles::Replace;
  // The text watermark names the counters (UsesCounters).
  bool watermarkUsesCounters = false;
  std::string watermarkPicturePath;  // a file the run reads; empty without a picture
  int32_t jobs = 1;                  // files rendered at once
  int32_t maxImages = 4096;          // the most images one file may write
  bool identifyInputs = false;       // name each input's real format (the debug lines)
  // Name and check every output as the run would, and write nothing (see RenderFile).
  bool dryRun = false;
};

// What the face asks for besides the settings.
struct PlanRequest {
  std::string outputFolder;     // ends in "/"
  std::string outputExtension;  // as typed or chosen
  std::string inputKind = "ico";
  bool identifyInputs = false;
  bool dryRun = false;
  // The answer of a face that asked what to do with existing files; without one the
  // `Existing Files` setting decides.
  std::optional<ExistingFiles> existingFiles{};
};

struct PlanOutcome {
  std::shared_ptr<const ConversionPlan> plan;  // empty when a check failed
  PlanProblem problem = PlanProblem::None;
};

// Checks the settings that the chosen output uses, in the console's order, echoing each
// group before its check so that the echo shows what a failed check saw: the output
// format, its own settings (depth, quality), each step of the image chain in order (the
// watermark's font or picture is loaded there) and naming (a mask that could leave the output folder, IsUsableMask). Then the
// typed plan.
PlanOutcome PlanConversion(const Settings& settings, const PlanRequest& request,
                           const EchoLine& echo = {});

// The output of a run of `extension` into `outputFolder` under the settings: format
// row and id, depth setting, automatic depth and save flags.
RunDescription SelectOutputFormat(const Settings& settings, std::string_view extension,
                                  std::string outputFolder);

// The images that `Image Numbers` names ("1, 3" gives 0 and 2): whole numbers from 1
// to 65 535 apart by commas; an empty text names none. Nullopt when the text is not such a
// list.
std::optional<std::vector<int>> ReadImageNumbers(std::string_view text);

// The number of render threads for a `Conversion Jobs` value: one per core for 0, at
// most kMaxJobs.
inline constexpr int32_t kMaxJobs = 64;
int32_t RenderThreads(int32_t conversionJobs);

}  // namespace tolvane
