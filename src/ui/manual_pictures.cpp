#include "ui/manual_pictures.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "engine/run/conversion_worker.h"
#include "engine/core/format_catalogue.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "platform/path_text.h"
#include "ui/add_input_chooser.h"
#include "ui/conversion_progress_dialog.h"
#include "ui/existing_files_question.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/preview_sample.h"
#include "ui/preview_window.h"
#include "ui/screenshot_mode.h"
#include "ui/text_fit.h"
#include "ui/theme_manager.h"
#include "ui/window_services.h"

namespace tolvane {

// How a sample run of the result pictures ends.
struct SampleOutcome {
  int32_t reached = 0;  // files committed; fewer than all: the run was stopped
  int32_t kept = 0;
  int32_t failed = 0;
};

// The windows of the manual's pictures over default settings of the windowed face.
class ManualStage {
 public:
  explicit ManualStage(const std::string& programFolder) {
    ResetSettings(settings_, /*consoleFace=*/false);
    ResetRunState(run_, programFolder);
    texts_.LoadBuiltinTexts();
    images_ = LoadBuiltinImages();
    themes_ = ScanThemes(programFolder);
    LoadTheme(images_, settings_, themes_, programFolder);
    window_ = std::make_unique<MainWindow>(settings_, run_, texts_, images_, services_.services());
    ShowSampleWindow(*window_);
    run_.request.outputFolder = window_->OutputFolderText();
  }

  ~ManualStage() {
    LetTheRunEnd();
    conversion_.reset();
  }

  MainWindow& window() { return *window_; }

  // The add-input chooser over the main window.
  QWidget& InputChooser() {
    if (!chooser_) {
      chooser_ = CreateInputChooser(window_.get(), texts_, images_);
      chooser_->show();
    }
    return *chooser_;
  }

  // The box that asks, before a run into the sample output folder, what to do with the
  // files there that outputs would replace.
  QWidget& ExistingFilesBox() {
    if (!existingFiles_) {
      existingFiles_ = CreateChoiceBox(
          window_.get(), ExistingFilesQuestion(texts_, kSampleExistingFiles, window_->OutputFolderText()));
      existingFiles_->show();
    }
    return *existingFiles_;
  }

  // The conversion dialog over the sample rows, as a run of 120 files is under way at
  // its 37th file.
  QWidget& ConversionUnderWay() {
    if (!conversion_) {
      services_.services().startConversion = [this](ConversionRun& run, const Settings&) {
        return SampleRun(run);
      };
      conversion_ = StartConversionProgress(*window_, kSampleFiles);
      WaitUntil([this] { return ReadProgress(run_).index >= kSampleFilesDone; });
      WaitUntil([this] { return conversion_->windowTitle().endsWith(QStringLiteral("/120)")); });
    }
    return *conversion_;
  }

  // The result of that run, in which two files failed, with their list opened.
  QWidget& ConversionResult() {
    QWidget& dialog = ConversionUnderWay();
    LetTheRunEnd();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    WaitUntil([ok] { return ok->isEnabled(); });
    if (auto* details = dialog.findChild<QToolButton*>(); details && !details->isChecked())
      details->click();
    return dialog;
  }

  // The result of another run of the sample rows, which ends at once as `outcome` says.
  QWidget& SampleResult(const SampleOutcome& outcome) {
    services_.services().startConversion = [outcome](ConversionRun& run, const Settings&) {
      return EndedRun(run, outcome);
    };
    results_.push_back(StartConversionProgress(*window_, kSampleFiles));
    QDialog& dialog = *results_.back();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    WaitUntil([ok] { return ok->isEnabled(); });
    return dialog;
  }

  // The preview window of a sample icon, rendered.
  QWidget& SamplePreview() {
    if (PreviewWindow* preview = ShowSamplePreview(*window_, WithTrailingSlash(
                                                                 sampleFolder_.path().toStdString())))
      return *preview;
    return *window_;
  }

  // The preferences dialog on `page`, opened over the main window the first time.
  PreferencesDialog& Preferences(int page) {
    if (chooser_) chooser_->hide();
    if (!preferences_) {
      const PreferencesContext context{.settings = settings_,
                                       .texts = texts_,
                                       .images = images_,
                                       .themes = themes_,
                                       .messages = services_.services().messages,
                                       .fileDialogs = services_.services().fileDialogs,
                                       .pickers = pickers_,
                                       .display = std::nullopt,
                                       .rebuild = {}};
      preferences_ = std::make_unique<PreferencesDialog>(context, page, window_.get());
      preferences_->show();
    }
    preferences_->ShowPage(page);
    return *preferences_;
  }

 private:
  Settings settings_;
  ConversionRun run_;
  LanguageTable texts_;
  ThemeImages images_;
  ThemeList themes_;
  ProgramServices services_;
  QtPreferencePickers pickers_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<PreferencesDialog> preferences_;
  QTemporaryDir sampleFolder_;
  std::unique_ptr<QDialog> chooser_;
  std::unique_ptr<QMessageBox> existingFiles_;
  std::unique_ptr<QDialog> conversion_;
  std::vector<std::unique_ptr<QDialog>> results_;
  std::promise<void> runMayEnd_;
  bool runEnding_ = false;

  static constexpr int32_t kSampleFiles = 120;
  static constexpr int32_t kSampleFilesDone = 37;
  static constexpr int32_t kSampleExistingFiles = 12;
  static constexpr int32_t kSampleFilesKept = 3;
  static constexpr int kSampleFileMs = 25;

  // A run that ends at once: `reached` files committed, of which the last two failed
  // and `kept` were kept; stopped when fewer than all were reached.
  static std::thread EndedRun(ConversionRun& run, const SampleOutcome& outcome) {
    run.control.Begin();
    run.failures.clear();
    return std::thread([&run, outcome] {
      const auto sample = ScreenshotSampleRows({"ico"});
      for (int32_t i = 0; i < outcome.failed; ++i)
        run.failures.push_back({sample[static_cast<size_t>(i) % sample.size()], "bitmap of 7 bits per pixel"});
      run.control.Update([&](Progress& progress) {
        progress.index = outcome.reached;
        progress.file = sample.front();
        progress.doneCount = outcome.reached - outcome.failed - outcome.kept;
        progress.keptCount = outcome.kept;
      });
      if (outcome.reached < kSampleFiles) run.control.RequestCancel();
      run.control.Finish();
    });
  }

  // Commits a file every 25 ms up to the 37th, waits there, then ends with two failures
  // and three existing files kept.
  std::thread SampleRun(ConversionRun& run) {
    run.control.Begin();
    run.failures.clear();
    return std::thread([&run, mayEnd = runMayEnd_.get_future()] {
      const auto sample = ScreenshotSampleRows({"ico"});
      for (int32_t file = 1; file <= kSampleFilesDone; ++file) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSampleFileMs));
        run.control.Update([&](Progress& progress) {
          progress.index = file;
          progress.file = sample[static_cast<size_t>(file) % sample.size()];
        });
      }
      mayEnd.wait();
      run.failures = {{sample[1], "not an icon file: its first bytes are not an icon header"},
                      {sample[4], "bitmap of 7 bits per pixel"}};
      run.control.Update([](Progress& progress) {
        progress.index = kSampleFiles;
        progress.doneCount = kSampleFiles - 2 - kSampleFilesKept;
        progress.keptCount = kSampleFilesKept;
      });
      run.control.Finish();
    });
  }

  void LetTheRunEnd() {
    if (!conversion_ || runEnding_) return;
    runEnding_ = true;
    runMayEnd_.set_value();
  }

  static void WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < kLongestWaitMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  static constexpr int kLongestWaitMs = 20000;
};

namespace {

constexpr int kSettleMs = 50;

// A file name part: lower case, with "-" between words.
std::string Slug(std::string_view text) {
  std::string slug = AsciiLower(text);
  std::ranges::replace(slug, ' ', '-');
  return slug;
}

// The sub-panels that a page's first row can show, each with its picture name and the
// first row's choice that shows it: the output formats by extension ("output-bmp"),
// the others by the item that shows them ("frame-solid"). The single input kind has
// no picture of its own.
std::vector<std::pair<std::string, int32_t>> SubPanels(std::string_view group) {
  const auto rows = SettingTable();
  const auto first = std::ranges::find_if(rows, [&](const SettingDef& def) {
    return def.group == group && def.dialog.control != DialogControl::None;
  });
  std::vector<std::pair<std::string, int32_t>> panels;
  if (first == rows.end()) return panels;
  if (first->dialog.control == DialogControl::OutputFormat) {
    const auto formats = OutputFormats();
    for (size_t i = 0; i < formats.size(); ++i)
      panels.emplace_back(Slug(group) + "-" + std::string(formats[i].extension),
                          static_cast<int32_t>(i));
    return panels;
  }
  const KeywordList items = first->dialog.items;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool shows = std::ranges::any_of(rows, [&](const SettingDef& def) {
      return def.group == group && def.dialog.panel == items[i];
    });
    if (shows) panels.emplace_back(Slug(items[i]), static_cast<int32_t>(i));
  }
  return panels;
}

// Shows the preferences on `page`, its first row set to `choice` (as it opened when
// there is none).
std::function<QWidget&(ManualStage&)> ChoiceOnPage(size_t page, std::optional<int32_t> choice) {
  return [page, choice](ManualStage& stage) -> QWidget& {
    PreferencesDialog& dialog = stage.Preferences(static_cast<int>(page));
    SettingBinding* first = dialog.page(static_cast<int>(page)).First();
    if (first && choice) first->ShowNumber(*choice);
    return dialog;
  };
}

}  // namespace

std::vector<ManualPicture> ManualPictures() {
  std::vector<ManualPicture> pictures;
  pictures.push_back({"main-window", [](ManualStage& stage) -> QWidget& { return stage.window(); }});
  pictures.push_back(
      {"add-input-chooser", [](ManualStage& stage) -> QWidget& { return stage.InputChooser(); }});
  const std::vector<std::string_view> groups = PreferencePageGroups();
  for (size_t page = 0; page < groups.size(); ++page) {
    pictures.push_back({"preferences-" + Slug(groups[page]), ChoiceOnPage(page, std::nullopt)});
    for (const auto& [name, choice] : SubPanels(groups[page]))
      pictures.push_back({"preferences-" + name, ChoiceOnPage(page, choice)});
  }
  pictures.push_back(
      {"preview", [](ManualStage& stage) -> QWidget& { return stage.SamplePreview(); }});
  pictures.push_back({"existing-files",
                      [](ManualStage& stage) -> QWidget& { return stage.ExistingFilesBox(); }});
  pictures.push_back({"conversion-progress",
                      [](ManualStage& stage) -> QWidget& { return stage.ConversionUnderWay(); }});
  pictures.push_back({"conversion-result",
                      [](ManualStage& stage) -> QWidget& { return stage.ConversionResult(); }});
  const std::pair<const char*, SampleOutcome> results[] = {
      {"conversion-result-complete", {.reached = 120}},
      {"conversion-result-stopped", {.reached = 37, .kept = 1, .failed = 1}},
      {"conversion-result-kept", {.reached = 120, .kept = 120}},
  };
  for (const auto& [name, outcome] : results)
    pictures.push_back({name, [outcome](ManualStage& stage) -> QWidget& { return stage.SampleResult(outcome); }});
  return pictures;
}

bool SaveManualPictures(const std::string& programFolder, const std::string& folder,
                        std::vector<std::string>* cutTexts) {
  if (!IsDirectory(folder)) return false;
  ManualStage stage(programFolder);
  bool saved = true;
  for (const ManualPicture& picture : ManualPictures()) {
    QWidget& shown = picture.show(stage);
    LetEventsSettle(kSettleMs);
    saved = shown.grab().save(QString::fromStdString(folder + picture.name + ".png"), "PNG") && saved;
    if (cutTexts)
      for (const std::string& problem : FindCutTexts(shown)) cutTexts->push_back(picture.name + ": " + problem);
  }
  return saved;
}

}  // namespace tolvane
