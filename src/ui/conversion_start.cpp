#include "ui/conversion_start.h"

#include <optional>
#include <string>

#include "engine/run/conversion_worker.h"
#include "engine/run/output_folder.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "text/string_util.h"
#include "ui/conversion_progress_dialog.h"
#include "ui/existing_files_question.h"
#include "ui/folder_history.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

namespace tolvane {
namespace {

// What the system said of a folder that cannot be written into: the end of
// OutputFolderProblem's text, after the folder's name (all of it when that is not there).
std::string SystemReason(const std::string& problem, const std::string& folder) {
  const std::string named = folder + ": ";
  const size_t at = problem.find(named);
  return at == std::string::npos ? problem : problem.substr(at + named.size());
}

// The message of the first check of the list and the folder that fails. A folder that
// cannot be written into fails here, before the run, not file by file.
std::optional<std::string> FirstFailedCheck(MainWindow& window, const std::string& folder) {
  LanguageTable& texts = window.texts();
  if (window.run().inputList.Size() == 0) return texts.LookupText("Msg", "Empty input files");
  if (folder.empty()) return texts.LookupText("Msg", "Empty output folder");
  if (!IsDirectory(folder))
    return FillPlaceholders(texts.LookupText("Msg", "Invalid output folder"), folder);
  if (const std::string problem = OutputFolderProblem(folder); !problem.empty())
    return FillPlaceholders(texts.LookupText("Msg", "Unwritable output folder"), folder,
                            SystemReason(problem, folder));
  return std::nullopt;
}

bool IsWatermarkProblem(PlanProblem problem) {
  return problem == PlanProblem::EmptyWatermarkImage || problem == PlanProblem::WatermarkImage ||
         problem == PlanProblem::WatermarkFont;
}

}  // namespace

std::string PlanMessage(PlanProblem problem, const Settings& settings, const std::string& extension,
                        LanguageTable& texts) {
  const auto invalidSetting = [&](std::string key) {
    return FillPlaceholders(texts.LookupText("Msg", "Invalid setting"), key);
  };
  switch (problem) {
    case PlanProblem::ConversionType: return texts.LookupText("Msg", "Invalid conversion type");
    case PlanProblem::Width: return texts.LookupText("Msg", "Invalid width");
    case PlanProblem::Height: return texts.LookupText("Msg", "Invalid height");
    case PlanProblem::EmptyWatermarkImage: return texts.LookupText("Msg", "Empty watermark image");
    case PlanProblem::WatermarkImage:
      return FillPlaceholders(texts.LookupText("Msg", "Invalid watermark image"), settings.image);
    case PlanProblem::WatermarkFont:
      return FillPlaceholders(texts.LookupText("Msg", "Invalid watermark font"), settings.font);
    case PlanProblem::BitDepth: return invalidSetting(AsciiUpper(extension) + " BPP");
    case PlanProblem::Quality: return invalidSetting(AsciiUpper(extension) + " Quality");
    case PlanProblem::Brightness: return invalidSetting("Image Brightness");
    case PlanProblem::Contrast: return invalidSetting("Image Contrast");
    case PlanProblem::Gamma: return invalidSetting("Image Gamma");
    case PlanProblem::Jobs: return invalidSetting("Conversion Jobs");
    case PlanProblem::FilenameMask: return invalidSetting("Filename Mask");
    case PlanProblem::ImageNumbers: return invalidSetting("Image Numbers");
    case PlanProblem::MaxImages: return invalidSetting("Max Images");
    case PlanProblem::None: break;
  }
  return {};
}

namespace {

void ReleasePlan(ConversionRun& run) {
  run.plan.reset();
}

// The plan of the run, or null after the warning of its first failed check. A watermark
// whose font or picture does not load puts `statusBefore` back into the status bar: the
// conversion was not begun, and a look at the watermark settings may be all it needs.
std::shared_ptr<const ConversionPlan> PlanRun(MainWindow& window, const PlanRequest& request,
                                              const std::string& statusBefore) {
  LanguageTable& texts = window.texts();
  const PlanOutcome outcome = PlanConversion(window.settings(), request);
  if (!outcome.plan) {
    window.SetStatusText(IsWatermarkProblem(outcome.problem)
                             ? statusBefore
                             : texts.LookupText("Msg", "Conversion is not complete"));
    ShowWarning(window.services().messages, texts,
                PlanMessage(outcome.problem, window.settings(), request.outputExtension, texts));
  }
  return outcome.plan;
}

}  // namespace

void StartConversion(MainWindow& window) {
  ConversionRun& run = window.run();
  LanguageTable& texts = window.texts();
  const Settings& settings = window.settings();
  MessageBoxes& messages = window.services().messages;

  const std::string folder = WithTrailingSlash(std::string(TrimBlanks(window.OutputFolderText())));
  const std::string extension = window.SelectedFormat();
  run.request.outputFolder = folder;
  run.request.outputExtension = extension;
  run.request.existingFiles.reset();  // asked again below when the setting says so
  const std::string statusBefore = window.StatusText();
  window.SetStatusText(texts.LookupText("General", "Preparing"));
  if (const std::optional<std::string> failure = FirstFailedCheck(window, folder)) {
    window.SetStatusText(texts.LookupText("Msg", "Conversion is not complete"));
    ShowWarning(messages, texts, *failure);
    return;
  }

  ReleasePlan(run);
  std::shared_ptr<const ConversionPlan> plan = PlanRun(window, run.request, statusBefore);
  if (!plan) return;
  if (settings.existingFiles == static_cast<int32_t>(ExistingFiles::Ask)) {
    run.request.existingFiles = AskAboutExistingFiles(window, *plan);
    if (!run.request.existingFiles) {
      // Nothing was begun: the status bar says what it said before.
      window.SetStatusText(statusBefore);
      return;
    }
    if (*run.request.existingFiles != plan->existingFiles &&
        !(plan = PlanRun(window, run.request, statusBefore)))
      return;
  }
  run.plan = plan;

  if (AddFolderToHistory(window.settings(), folder)) window.FillOutputFolderBox();
  window.SetStatusText(texts.LookupText("General", "Converting"));
  const auto total = static_cast<int32_t>(run.inputList.Size());
  ShowConversionProgress(window, total);
  ReleasePlan(run);
}

}  // namespace tolvane
