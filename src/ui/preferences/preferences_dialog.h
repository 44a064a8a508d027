// The preferences dialog: a page list, a title band and one page of controls at a
// time, with Defaults, OK and Cancel. It edits copies of the settings held in its
// controls; OK and Defaults change the record, save the settings file and have the
// main window rebuilt. Only the colour and font lists grow at once, when a picker adds
// to them, and they keep what was added whichever way the dialog ends.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/file_dialogs.h"
#include "ui/message_boxes.h"
#include "ui/preferences/preference_pickers.h"
#include "ui/theme_images.h"
#include "ui/theme_manager.h"

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace tolvane {

struct BindingContext;
class PreferencePage;

// What the main window has to redo after the preferences changed.
enum class RebuildRequest { kNone = 0, kTheme = 1, kIconSize = 2 };

// The page indexes that the main window opens the dialog at.
inline constexpr int kGeneralPage = 0;
inline constexpr int kOutputPage = 3;

struct PreferencesContext {
  Settings& settings;
  LanguageTable& texts;
  const ThemeImages& images;
  const ThemeList& themes;
  MessageBoxes& messages;
  FileDialogs& fileDialogs;
  PreferencePickers& pickers;
  std::optional<DisplaySize> display;  // where Defaults centres the main window
  // Runs after OK or Defaults have saved the settings, while the dialog still exists.
  std::function<void(RebuildRequest)> rebuild;
};

class PreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog hidden over `owner` (centred on it), fills it from the settings
  // and selects `startPage` (0 General ... 8 Advanced; another number gives 0). It is
  // as large as `Preferences Width` x `Preferences Height` say, never smaller than its
  // pages need, and can be made larger.
  PreferencesDialog(const PreferencesContext& context, int startPage, QWidget* owner);
  ~PreferencesDialog() override;

  // OK: reads every control in table order, derives `Do Image Color Correction`,
  // saves the settings file, asks for the rebuild that a new theme (before a new icon
  // size) needs, and closes.
  void ApplyAndClose();
  // Defaults: asks first; on Yes resets every setting of the windowed face (the recent
  // output folders included), saves, asks for the rebuild that the reset theme or
  // icon size needs, and closes. On No the dialog stays.
  void ResetAndClose();

  int PageCount() const { return static_cast<int>(pages_.size()); }
  int CurrentPage() const;
  void ShowPage(int index);
  PreferencePage& page(int index) { return *pages_.at(static_cast<size_t>(index)); }
  QTreeWidget* pageList() const { return pageList_; }
  QLabel* pageTitle() const { return title_; }
  QPushButton* defaultsButton() const { return defaultsButton_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Any way the dialog ends: its size is kept in the settings for the next opening.
  void done(int result) override;

 private:
  void BuildFrame();
  void BuildButtons();
  // Places the frame for the dialog's size: the list and the page area grow with it,
  // the buttons keep to the bottom and OK and Cancel to the right.
  void Arrange();
  // Keeps the size in `Preferences Width` and `Preferences Height`; 0 for the smallest.
  void RecordSize();
  void Finish(RebuildRequest request);

  PreferencesContext context_;
  double scale_;  // FontScale of the dialog's font: every place grows by it
  std::unique_ptr<BindingContext> bindingContext_;
  QTreeWidget* pageList_ = nullptr;
  QFrame* band_ = nullptr;
  QLabel* title_ = nullptr;
  QStackedWidget* pageArea_ = nullptr;
  QPushButton* defaultsButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  // The buttons' places at the smallest size.
  QRect defaultsPlace_;
  QRect okPlace_;
  QRect cancelPlace_;
  bool reset_ = false;  // Defaults put every setting back, the dialog's size too
  std::vector<std::unique_ptr<PreferencePage>> pages_;
};

// The dialog as the main window opens it: modal, with Qt's colour and font choosers;
// returns when it has closed.
void OpenPreferences(const PreferencesContext& context, int startPage, QWidget* owner);

}  // namespace tolvane
