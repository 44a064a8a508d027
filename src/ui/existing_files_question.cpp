#include "ui/existing_files_question.h"

#include <array>
#include <chrono>
#include <thread>

#include "engine/run/conversion_worker.h"
#include "ui/main_window.h"
#include "ui/settings_saving.h"
#include "ui/worker_progress_dialog.h"

namespace tolvane {
namespace {

// The answers in the order of the box's buttons, each with its button's text; Cancel
// comes last.
struct Answer {
  ExistingFiles policy;
  const char* key;  // group "Dialog"
};
constexpr std::array kAnswers = {Answer{ExistingFiles::Replace, "Replace"},
                                 Answer{ExistingFiles::Keep, "Keep"},
                                 Answer{ExistingFiles::Rename, "Rename"}};
constexpr size_t kRenameButton = 2;

// A count that ends within this time shows no progress dialog.
constexpr std::chrono::milliseconds kQuietCount{300};

// The number of outputs that would replace a file; nullopt when the user stopped the
// count.
std::optional<int32_t> CountExistingOutputs(MainWindow& window, const ConversionPlan& plan) {
  ConversionRun& run = window.run();
  int32_t count = 0;
  // Begun here as well, so that the wait below sees the end of this count, not of the
  // run before it.
  run.control.Begin();
  std::thread counter([&run, &plan, &count] { count = CountReplacedOutputs(run, plan); });
  if (run.control.WaitUntilFinished(kQuietCount)) {
    counter.join();
    return count;
  }
  const WorkerProgressSpec progress{.titleKey = "Existing Files Progress",
                                    .maximum = static_cast<int64_t>(run.inputList.Size()),
                                    .stopQuestionKey = "Ask break conversion",
                                    .stoppedKey = {},
                                    .completeKey = {}};
  RunWorkerProgress(window, progress, [&counter] { return std::move(counter); });
  if (!run.control.Running()) return std::nullopt;  // the user stopped it
  return count;
}

}  // namespace

ChoiceBox ExistingFilesQuestion(LanguageTable& texts, int32_t count, const std::string& folder) {
  ChoiceBox box{.icon = MessageIcon::kQuestion,
                .title = texts.LookupText("Msg", "Existing files"),
                .text = FillPlaceholders(texts.LookupText("Msg", "Ask existing files"),
                                         std::to_string(count), folder),
                .buttons = {},
                .defaultButton = kRenameButton,
                .checkText = texts.LookupText("Dialog", "Every time")};
  for (const Answer& answer : kAnswers) box.buttons.push_back(texts.LookupText("Dialog", answer.key));
  box.buttons.push_back(texts.LookupText("Dialog", "Cancel"));
  return box;
}

std::optional<ExistingFiles> AskAboutExistingFiles(MainWindow& window, const ConversionPlan& plan) {
  const std::optional<int32_t> count = CountExistingOutputs(window, plan);
  if (!count) return std::nullopt;
  if (*count == 0) return ExistingFiles::Replace;
  const Choice choice = window.services().messages.Choose(
      ExistingFilesQuestion(window.texts(), *count, plan.output.outputFolder));
  if (choice.button >= kAnswers.size()) return std::nullopt;
  const ExistingFiles policy = kAnswers[choice.button].policy;
  if (choice.checked) {
    window.settings().existingFiles = static_cast<int32_t>(policy);
    SaveSettingsOrWarn(window.settings(), window.services().messages, window.texts());
  }
  return policy;
}

}  // namespace tolvane
