#include "ui/manual_pictures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "engine/conversion_worker.h"
#include "engine/format_catalogue.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "platform/path_text.h"
#include "ui/main_window.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/preview_sample.h"
#include "ui/preview_window.h"
#include "ui/screenshot_mode.h"
#include "ui/theme_manager.h"
#include "ui/window_services.h"

namespace tolvane {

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
  }

  MainWindow& window() { return *window_; }

  // The preview window of a sample icon, rendered.
  QWidget& SamplePreview() {
    if (PreviewWindow* preview = ShowSamplePreview(*window_, WithTrailingSlash(
                                                                 sampleFolder_.path().toStdString())))
      return *preview;
    return *window_;
  }

  // The preferences dialog on `page`, opened over the main window the first time.
  PreferencesDialog& Preferences(int page) {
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
  const std::vector<std::string_view> groups = PreferencePageGroups();
  for (size_t page = 0; page < groups.size(); ++page) {
    pictures.push_back({"preferences-" + Slug(groups[page]), ChoiceOnPage(page, std::nullopt)});
    for (const auto& [name, choice] : SubPanels(groups[page]))
      pictures.push_back({"preferences-" + name, ChoiceOnPage(page, choice)});
  }
  pictures.push_back(
      {"preview", [](ManualStage& stage) -> QWidget& { return stage.SamplePreview(); }});
  return pictures;
}

bool SaveManualPictures(const std::string& programFolder, const std::string& folder) {
  if (!IsDirectory(folder)) return false;
  ManualStage stage(programFolder);
  bool saved = true;
  for (const ManualPicture& picture : ManualPictures()) {
    QWidget& shown = picture.show(stage);
    LetEventsSettle(kSettleMs);
    saved = shown.grab().save(QString::fromStdString(folder + picture.name + ".png"), "PNG") && saved;
  }
  return saved;
}

}  // namespace tolvane
