// What the windowed-face tests share: the application, scripted message boxes and
// file choosers, and a main window over state kept in a temporary folder.
#pragma once

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "support/temp_dir.h"
#include "text/language_table.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/preferences/preference_pickers.h"
#include "ui/theme_images.h"
#include "ui/window_services.h"

namespace tolvane::testing {

// Starts an off-screen QApplication unless one runs already.
void EnsureGuiApplication();

// Records every box; Yes/No boxes take their answers from `answers` (No when none is
// left), choice boxes from `choices` (the last button, unchecked, when none is left).
// `whileOpen` runs while a box is "open", before it is answered.
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    MessageIcon icon;
    MessageButtons buttons;
    std::string title;
    std::string text;
    std::string details;
  };

  bool Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
            const std::string& text, const std::string& details = {}) override;
  Choice Choose(const ChoiceBox& box) override;

  std::vector<Shown> shown;
  std::deque<bool> answers;
  std::vector<ChoiceBox> choicesShown;
  std::deque<Choice> choices;
  std::function<void()> whileOpen;
};

// Records every chooser asked for and returns the prepared answers.
class ScriptedFileDialogs : public FileDialogs {
 public:
  struct Asked {
    std::string kind;  // "OpenFiles", "OpenFile", "SaveFile" or "ChooseFolder"
    std::string title;
    std::string start;
    std::vector<FileFilter> filters;
  };

  std::vector<std::string> OpenFiles(const std::string& title, const std::string& start,
                                     const std::vector<FileFilter>& filters) override;
  std::string OpenFile(const std::string& title, const std::string& start,
                       const std::vector<FileFilter>& filters) override;
  std::string SaveFile(const std::string& title, const std::string& start,
                       const std::vector<FileFilter>& filters) override;
  std::string ChooseFolder(const std::string& title, const std::string& start) override;

  std::vector<Asked> asked;
  std::vector<std::string> filesToOpen;
  std::string fileToOpen;
  std::string fileToSave;
  std::string folder;
};

// Records every colour and font asked for and returns the prepared answers in turn
// (cancelled when none is left).
class ScriptedPickers : public PreferencePickers {
 public:
  std::optional<Rgb> PickColor(QWidget* owner, Rgb start) override;
  std::optional<PickedFont> PickFont(QWidget* owner, const PickedFont& start) override;

  std::vector<Rgb> colorStarts;
  std::vector<PickedFont> fontStarts;
  std::deque<std::optional<Rgb>> colors;
  std::deque<std::optional<PickedFont>> fonts;
};

// A main window over fresh windowed-face state: default settings, the run state with
// a program folder (holding the user manual) in a temporary folder, the built-in texts
// and pictures, scripted boxes and choosers, and documents "opened" into `opened`.
class WindowFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  // The window's start-up (FinishStartUp), then waits until it is active.
  void Start();
  MainWindow& window() { return *window_; }

  // Writes a small valid icon file and returns its path.
  std::string WriteIcon(const std::string& name);
  // Adds files through AddInputFile and shows their rows.
  void AddFiles(const std::vector<std::string>& paths);
  std::vector<std::string> RowTexts() const;
  // Command New with Yes to its question, which is not kept among the boxes shown.
  void ClearList();

 private:
  // Pictures need the application, so it starts before any member is built.
  struct ApplicationReady {
    ApplicationReady() { EnsureGuiApplication(); }
  } ready_;

 public:
  TempDir dir;
  Settings settings;
  ConversionRun run;
  LanguageTable texts;
  ThemeImages images;
  ScriptedMessageBoxes messages;
  ScriptedFileDialogs dialogs;
  std::vector<std::string> opened;
  bool desktopOpens = true;  // whether the desktop shows what it is handed
  WindowServices services;

 private:
  std::unique_ptr<MainWindow> window_;
};

// Turns the mouse wheel by `notches` (positive: away from the user) with the pointer at
// `position` of `window`, as the device does: the event reaches the window and goes to
// the widget under the pointer, which may take the focus and passes what it ignores on
// to its parents.
void TurnWheel(QWidget& window, QPoint position, int notches);

// TurnWheel a notch up and two down at every point of a grid over `window`, `step`
// pixels apart.
void WheelOverEveryPoint(QWidget& window, int step);

// Processes events until `condition` holds; false when it still does not after
// `timeoutMs` (a guard against hanging, not a measured time).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Polls, from the event loop, for the next modal dialog; hands it to `act` until `act`
// returns true. Keeps polling while a modal dialog of another kind is shown.
void WhenModal(std::function<bool(QWidget& dialog)> act);

}  // namespace tolvane::testing
