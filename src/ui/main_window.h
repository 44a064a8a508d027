// The main window of the windowed face: the input list, the output-folder and
// output-format boxes, the Convert button, the menus, the toolbar and the status bar,
// and the dispatch of the numbered commands.
#pragma once

#include <QMainWindow>
#include <QMargins>

#include <span>
#include <string>
#include <vector>

#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/commands.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/theme_images.h"
#include "ui/window_services.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvane {

class PreviewWindow;
struct MenuEntry;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window, hidden, at `X`, `Y` with size `Width` x `Height`: menus,
  // toolbar, status bar, controls, and the shortcuts Ctrl+N, Ctrl+O, Alt+X, Ctrl+Q, F5
  // and F1, and Ctrl+C, Ctrl+Delete, Delete and Ctrl+A while the list has the focus.
  MainWindow(Settings& settings, ConversionRun& run, LanguageTable& texts, ThemeImages& images,
             WindowServices& services);
  ~MainWindow() override;

  // The rest of start-up: restores the maximised state, puts an empty item into the
  // output-folder box when there is no history, fills the format box, starts over,
  // shows the window and lays it out.
  void FinishStartUp();

  // Runs one command of the command table. Copy, Delete and Select All act only while
  // the input list has the keyboard focus.
  void RunCommand(Command command);

  // The preferences dialog, modal, on page `startPage`; returns when it has closed.
  void OpenPreferences(int startPage);
  // After OK or Defaults of the preferences: a new icon size rebuilds the toolbar, a
  // new theme every picture, the menus, the toolbar and the small buttons. Then the
  // format box shows the output format, and the output-folder box is refilled when
  // its number of entries differs from `Out Folders Number`.
  void RebuildAfterPreferences(RebuildRequest request);

  // One layout pass: places the controls by the layout rule for the current size.
  void ApplyLayout();

  void SetStatusText(const std::string& text);
  std::string StatusText() const;

  // Shows the input-list entries that were added since the last call as new rows, in
  // the order they were added; for each, while the output-folder box shows no text,
  // proposes an output folder (the base folder, else the file's folder).
  void ShowNewRows();
  // Rows for paths that are not in the input list (the screenshot's samples).
  void AppendRows(const std::vector<std::string>& paths);
  // Deletes the selected rows and their list entries, then selects the row at the
  // last position removed (the last row when that is past the end).
  void DeleteSelectedRows();

  // Refills the output-folder box from the history, selecting the current folder.
  void FillOutputFolderBox();
  std::string OutputFolderText() const;
  // Puts `folder` into the output-folder box as an entry with the `FavFolder` icon
  // and as its text.
  void ShowOutputFolder(const std::string& folder);
  std::string SelectedFormat() const;

  // Records the window state for the settings file: maximised gives `IsMaximized` 1;
  // minimised records nothing; otherwise `IsMaximized` 0 and the size and position.
  void RecordWindowState();

  Settings& settings() { return settings_; }
  ConversionRun& run() { return run_; }
  LanguageTable& texts() { return texts_; }
  ThemeImages& images() { return images_; }
  WindowServices& services() { return services_; }

  QTreeWidget* inputList() const { return inputList_; }
  QComboBox* outputFolderBox() const { return outputFolderBox_; }
  QComboBox* formatBox() const { return formatBox_; }
  QPushButton* convertButton() const { return convertButton_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* listPopup() const { return listPopup_; }
  QWidget* container() const { return container_; }
  QToolButton* outputFolderButton() const { return outputFolderButton_; }
  QToolButton* formatOptionsButton() const { return formatOptionsButton_; }
  // The preview window, once the Preview command has opened it.
  PreviewWindow* preview() const { return preview_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // The entries with their captions, Alt+letter keys, icons and separators.
  void AddMenuEntries(QMenu& menu, std::span<const MenuEntry> entries);
  void BuildToolbar();
  void BuildFolderAndFormatButtons();
  void BuildControls();
  void BindShortcut(const QKeySequence& keys, Command command);
  void SetTabOrder();
  // The frame around the window: the window manager's once known, else an estimate.
  QMargins FrameMargins() const;
  // Moves and shrinks the window so that its whole frame lies on a screen, and keeps its
  // smallest size within what the screen holds.
  void KeepFrameOnScreens();
  void ShowListPopup(const QPoint& position);
  bool ListHasFocus() const;
  void StartOver();
  void SelectOutputFolder();
  void OpenAddInputChooser();
  // The first selected row (the current row when none is selected); null for none.
  QTreeWidgetItem* PreviewedRow() const;
  void ShowPreviewOf(QTreeWidgetItem& row, bool bringToFront);
  // The preview of the first selected row (the current row when none is selected).
  void OpenPreview();
  // An open preview shows the row that the selection moves to.
  void FollowSelection();
  // The number of rows, in the status bar's right field (empty without rows).
  void ShowRowCount();
  // Before New clears more than one row: Yes to the question.
  bool ConfirmStartOver();
  // Renders an open preview again after a change of settings, output folder or format.
  void RefreshPreview();
  std::string Text(std::string_view group, std::string_view key);

  Settings& settings_;
  ConversionRun& run_;
  LanguageTable& texts_;
  ThemeImages& images_;
  WindowServices& services_;

  QToolBar* toolBar_ = nullptr;
  QWidget* container_ = nullptr;
  QTreeWidget* inputList_ = nullptr;
  QLabel* outputFolderLabel_ = nullptr;
  QComboBox* outputFolderBox_ = nullptr;
  QToolButton* outputFolderButton_ = nullptr;
  QLabel* outputFormatLabel_ = nullptr;
  QComboBox* formatBox_ = nullptr;
  QToolButton* formatOptionsButton_ = nullptr;
  QPushButton* convertButton_ = nullptr;
  QLabel* statusField_ = nullptr;
  QLabel* countField_ = nullptr;
  QMenu* listPopup_ = nullptr;
  PreviewWindow* preview_ = nullptr;  // a child window, made on first use

  size_t shownEntries_ = 0;  // input-list entries that have a row
  bool frameFitted_ = false;  // the frame the window manager gave was kept on screen
};

}  // namespace tolvane
