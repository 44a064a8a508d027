/*
 * Drives MainWindow through WindowFixture, whose fake dialogs, message boxes and desktop opener
 * record what the window asks for. Each test then reads those records back from fixture.dialogs,
 * fixture.messages and fixture.opened, along with the settings and the run's request. The tests
 * cover menu and toolbar content, the way each command, key and button reaches its action, and the
 * focus rules for list shortcuts. They also cover the preferences dialog and the parts of the
 * window it rebuilds, saving and restoring the window's geometry, and drag-and-drop. Modal windows
 * are answered by handlers registered in advance with testing::WhenModal, because the command that
 * opens them blocks until they close.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QMimeData>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "gui_fixture.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "ui/folder_history.h"
#include "ui/mnemonics.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/web_targets.h"

namespace tolvane {
namespace {

using testing::WindowFixture;

// A caption as it shows, without the mark of its Alt+letter key.
std::string Shown(const QAction& action) { return action.text().remove('&').toStdString(); }

// Turns a menu into comparable strings: separators become "-", and captions keep their
// tab-separated shortcut label but lose the mnemonic mark.
std::vector<std::string> ActionTexts(const QMenu& menu) {
  std::vector<std::string> texts;
  for (const QAction* action : menu.actions()) texts.push_back(action->isSeparator() ? "-" : Shown(*action));
  return texts;
}

// Matches the caption as it shows, so "&File" is found by "File". It returns nullptr when no
// top-level menu has that caption, which the ASSERT_TRUE after the lookups catches.
QMenu* MenuNamed(QMainWindow& window, const QString& title) {
  for (QAction* action : window.menuBar()->actions())
    if (Shown(*action) == title.toStdString()) return action->menu();
  return nullptr;
}

TEST(MainWindowTest, MenusShowCaptionsShortcutLabelsIconsAndSeparators) {
  WindowFixture fixture;
  MainWindow& window = fixture.window();
  ASSERT_EQ(window.menuBar()->actions().size(), 4);
  QMenu* file = MenuNamed(window, "File");
  QMenu* edit = MenuNamed(window, "Edit");
  QMenu* converter = MenuNamed(window, "Converter");
  QMenu* help = MenuNamed(window, "Help");
  ASSERT_TRUE(file && edit && converter && help);
  EXPECT_EQ(ActionTexts(*file),
            (std::vector<std::string>{"New\tCtrl+N", "-", "Add Input Files...\tCtrl+O",
                                      "Select Output Folder...", "-", "Import Files...",
                                      "Export Files...", "-", "Exit\tAlt+X"}));
  EXPECT_EQ(ActionTexts(*edit), (std::vector<std::string>{"Copy\tCtrl+C", "Delete\tCtrl+Del", "-",
                                                          "Select All\tCtrl+A"}));
  EXPECT_EQ(ActionTexts(*converter),
            (std::vector<std::string>{"Convert\tF5", "Preview", "-", "Find a File Converter...",
                                      "-", "Preferences..."}));
  EXPECT_EQ(ActionTexts(*help),
            (std::vector<std::string>{"User Manual...\tF1", "-", "Send Feedback",
                                      "Visit the Program's Homepage", "Check For a New Version",
                                      "-", "About..."}));
  // The list's popup must equal the Edit menu with "Preview" and a separator put in front.
  std::vector<std::string> popup = ActionTexts(*edit);
  popup.insert(popup.begin(), {"Preview", "-"});
  EXPECT_EQ(ActionTexts(*window.listPopup()), popup);
  // Every entry of every menu, the popup included, must carry an icon; the failure message names
  // the entry.
  for (QMenu* menu : {file, edit, converter, help, window.listPopup()})
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
      }
    }

  // Toolbar buttons have no visible captions, so they are compared by tooltip. Index 10 of this
  // list is "Visit the Program's Homepage", which the next test triggers directly.
  std::vector<std::string> tips;
  for (const QAction* action : window.toolBar()->actions())
    tips.push_back(action->isSeparator() ? "-" : action->toolTip().toStdString());
  EXPECT_EQ(tips, (std::vector<std::string>{"New", "Add Input Files...", "Select Output Folder...",
                                            "-", "Preferences...", "-", "Convert", "-",
                                            "User Manual...", "Send Feedback",
                                            "Visit the Program's Homepage",
                                            "Check For a New Version"}));
  EXPECT_EQ(window.toolBar()->iconSize(), QSize(32, 32));  // `UI Size` 2
  EXPECT_EQ(window.outputFolderButton()->toolTip(), "Select Output Folder...");
  EXPECT_EQ(window.formatOptionsButton()->toolTip(), "Options...");
  EXPECT_EQ(window.windowTitle(), "Kestrova 2.4");
}

TEST(MainWindowTest, StartUpFillsTheBoxesAndStartsOver) {
  WindowFixture fixture;
  // The stored format "png" must select the PNG entry among the 23 formats once start-up fills the
  // box.
  fixture.settings.outputFormat = "png";
  fixture.Start();
  MainWindow& window = fixture.window();
  EXPECT_EQ(window.formatBox()->count(), 23);
  EXPECT_EQ(window.formatBox()->currentText(), "PNG (Portable Network Graphics)");
  EXPECT_EQ(window.outputFolderBox()->count(), 1);  // the one empty item of an empty history
  EXPECT_EQ(window.OutputFolderText(), "");
  EXPECT_EQ(window.StatusText(), "Ready");
  EXPECT_TRUE(window.inputList()->hasFocus());
}

TEST(MainWindowTest, EveryCommandReachesItsAction) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  const std::string icon = fixture.WriteIcon("in/a.ico");

  // 4: the add-input chooser; its first button asks for files.
  fixture.dialogs.filesToOpen = {icon};
  bool chooserSeen = false;
  // Claims only the add-input chooser and returns false for any other modal widget.
  testing::WhenModal([&](QWidget& dialog) {
    chooserSeen = dialog.objectName() == "addInputChooser";
    if (!chooserSeen) return false;
    dialog.findChildren<QToolButton*>().front()->click();
    return true;
  });
  window.RunCommand(Command::kAddInput);
  EXPECT_TRUE(chooserSeen);
  EXPECT_EQ(fixture.RowTexts(), std::vector<std::string>{icon});
  // Exactly one file dialog was asked for, and it was the input-file one.
  ASSERT_EQ(fixture.dialogs.asked.size(), 1u);
  EXPECT_EQ(fixture.dialogs.asked[0].title, "Select Input Files");
  // The first file proposes its folder as the output folder.
  EXPECT_EQ(window.OutputFolderText(), fixture.dir / "in/");

  // 7: the output folder chooser, starting in the folder of the box's text.
  std::filesystem::create_directories(fixture.dir / "out");
  fixture.dialogs.folder = fixture.dir / "out";
  window.RunCommand(Command::kSelectOutputFolder);
  EXPECT_EQ(fixture.dialogs.asked.back().title, "Select Output Folder");
  EXPECT_EQ(fixture.dialogs.asked.back().start, fixture.dir / "in/");
  EXPECT_EQ(window.OutputFolderText(), fixture.dir / "out/");
  // The history is kept as tab-separated folders, newest first: "out/" goes before "in/".
  EXPECT_EQ(fixture.settings.recentOutFolders, fixture.dir / "out/\t" + fixture.dir / "in/");

  // 10 and 14 with rows: the export asks for a file, the conversion checks the folder.
  fixture.dialogs.fileToSave.clear();
  window.RunCommand(Command::kExportList);
  EXPECT_EQ(fixture.dialogs.asked.back().title, "Export Input Files");

  // 9: the list import asks for a list file.
  window.RunCommand(Command::kImportList);
  EXPECT_EQ(fixture.dialogs.asked.back().title, "Import Input Files From A List");

  // 18, 21, 22: documents for the desktop.
  window.RunCommand(Command::kManual);
  window.RunCommand(Command::kFeedback);
  window.RunCommand(Command::kHomepage);
  // The desktop opener records every path or link in the order it was handed over.
  EXPECT_EQ(fixture.opened,
            (std::vector<std::string>{fixture.dir / "program/manual/tolvane.html",
                                      "mailto:support@orvandel.example?subject=Kestrova%202.4%20Feedback",
                                      "https://www.orvandel.example/tolvane/"}));

  EXPECT_TRUE(fixture.messages.shown.empty());

  // 0: start over.
  window.RunCommand(Command::kNew);
  EXPECT_TRUE(fixture.RowTexts().empty());
  EXPECT_EQ(fixture.run.inputList.Size(), 0u);
  EXPECT_EQ(window.OutputFolderText(), "");
  EXPECT_EQ(fixture.run.request.outputFolder, "");
  EXPECT_EQ(window.outputFolderBox()->count(), 2);  // the history stays
  EXPECT_EQ(window.StatusText(), "Ready");

  // 14 with an empty list warns.
  window.RunCommand(Command::kConvert);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].text,
            "No input file(s) found. Please, add valid file(s) and try again!");

  // 3: the window closes, which ends the event loop.
  window.RunCommand(Command::kExit);
  EXPECT_FALSE(window.isVisible());
}

// The same command must run whether it comes from a menu entry, a toolbar action or a key.
TEST(MainWindowTest, MenuToolbarButtonsAndShortcutsRaiseTheirCommands) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  MenuNamed(window, "Help")->actions().front()->trigger();
  window.toolBar()->actions().at(10)->trigger();  // Visit Homepage
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_EQ(fixture.opened, (std::vector<std::string>{fixture.dir / "program/manual/tolvane.html",
                                                      "https://www.orvandel.example/tolvane/",
                                                      fixture.dir / "program/manual/tolvane.html"}));

  window.outputFolderButton()->click();
  EXPECT_EQ(fixture.dialogs.asked.back().kind, "ChooseFolder");
  // The button and F5 both run Convert on an empty list, so two warnings are expected.
  window.convertButton()->click();
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(fixture.messages.shown.size(), 2u);

  fixture.AddFiles({fixture.WriteIcon("a.ico")});
  window.SetStatusText("busy");
  // Ctrl+N must also put the status text back to "Ready".
  QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(window.StatusText(), "Ready");
  EXPECT_TRUE(fixture.RowTexts().empty());

  QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(window.isVisible());
}

TEST(MainWindowTest, HelpSaysWhereTheManualBelongsWhenItCannotBeShown) {
  WindowFixture fixture;
  fixture.Start();
  // A viewer that cannot be started: the manual's place is named.
  fixture.desktopOpens = false;
  fixture.window().RunCommand(Command::kManual);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].text,
            "Unable to open the file: " + fixture.dir / "program/manual/tolvane.html!");

  // No data beside the program: the manual belongs to the installed data folder.
  std::filesystem::remove_all(fixture.dir / "program/manual");
  fixture.window().RunCommand(Command::kManual);
  ASSERT_EQ(fixture.messages.shown.size(), 2u);
  // Once the program's own manual folder is gone, the warning names the installed data folder
  // instead.
  EXPECT_EQ(fixture.messages.shown[1].icon, MessageIcon::kWarning);
  EXPECT_EQ(fixture.messages.shown[1].text,
            "Unable to open the file: " + fixture.dir / "share/tolvane/manual/tolvane.html!");
  EXPECT_EQ(fixture.opened.size(), 1u);  // only the first try reached the desktop
}

// Start() is not called here, so the keys are checked on a window shown straight after it was
// built.
TEST(MainWindowTest, ListShortcutsWorkFromTheStartAndActOnlyWithTheListsFocus) {
  WindowFixture fixture;
  MainWindow& window = fixture.window();
  const std::string first = fixture.WriteIcon("a.ico");
  const std::string second = fixture.WriteIcon("b.ico");
  fixture.AddFiles({first, second});
  // Gives the format box an item so it can hold focus and receive the keys.
  window.formatBox()->addItem("BMP");
  window.formatBox()->setFocus();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.formatBox()->hasFocus());
  QClipboard* clipboard = QApplication::clipboard();

  clipboard->setText("untouched");
  // Ctrl+C while the format box has focus must leave the clipboard as it was.
  QTest::keyClick(window.formatBox(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "untouched");

  // Reached by the keyboard, without a click: the keys work at once.
  QTreeWidget* list = window.inputList();
  // Focus given as if by Tab, without a click into the list.
  list->setFocus(Qt::TabFocusReason);
  list->setCurrentItem(list->topLevelItem(0));
  ASSERT_TRUE(list->hasFocus());
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  // The copy puts the current row's path on the clipboard.
  EXPECT_EQ(clipboard->text().toStdString(), first);

  // In another control Ctrl+C copies nothing from the list, nor do the menu entries.
  clipboard->setText("untouched");
  window.formatBox()->setFocus();
  QTest::keyClick(window.formatBox(), Qt::Key_C, Qt::ControlModifier);
  // Select All and Delete run as commands do nothing while the list lacks focus, so both rows
  // stay.
  window.RunCommand(Command::kSelectAll);
  window.RunCommand(Command::kDelete);
  EXPECT_EQ(clipboard->text(), "untouched");
  EXPECT_EQ(fixture.RowTexts().size(), 2u);

  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->selectedItems().size(), 2);
  // Ctrl+Del removes the selected rows from the view and from the run's input list alike.
  QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(fixture.RowTexts().empty());
  EXPECT_EQ(fixture.run.inputList.Size(), 0u);
}

TEST(MainWindowTest, MenusOpenWithAltAndALetterOfTheirOwn) {
  EXPECT_EQ(WithMnemonics({"File", "Edit", "Converter", "Help"}),
            (QStringList{"&File", "&Edit", "&Converter", "&Help"}));
  // A word's first letter while it is free, else the next free letter; shortcut labels
  // and a caption's own "&" stay as they show.
  EXPECT_EQ(WithMnemonics({"New\tCtrl+N", "Export Files...", "Exit\tAlt+X", "Save & Exit", "..."}),
            (QStringList{"&New\tCtrl+N", "&Export Files...", "E&xit\tAlt+X", "&Save && Exit", "..."}));

  WindowFixture fixture;
  // Within each menu, every entry has a mark, and no two entries share a letter, compared in lower
  // case.
  for (QAction* action : fixture.window().menuBar()->actions()) {
    QSet<QChar> letters;
    for (const QAction* entry : action->menu()->actions()) {
      if (entry->isSeparator()) continue;
      const qsizetype mark = entry->text().indexOf('&');
      ASSERT_GE(mark, 0) << Shown(*entry);
      EXPECT_FALSE(letters.contains(entry->text()[mark + 1].toLower())) << Shown(*entry);
      letters.insert(entry->text()[mark + 1].toLower());
    }
  }
}

// What users of desktop programs reach for: Delete in the list, Ctrl+Q, a question
// before New clears several rows, paths cut in the middle, and the number of rows.
TEST(MainWindowTest, DeleteCtrlQAndNewWorkAsOnAnyDesktop) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  QTreeWidget* list = window.inputList();
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
  const std::vector<std::string> paths = {fixture.WriteIcon("a.ico"), fixture.WriteIcon("b.ico"),
                                          fixture.WriteIcon("c.ico")};
  fixture.AddFiles(paths);
  // The file count is the last label in the status bar.
  auto* count = window.statusBar()->findChildren<QLabel*>().back();
  EXPECT_EQ(count->text(), "3 file(s)");

  list->setFocus();
  list->setCurrentItem(list->topLevelItem(1));
  // Delete on the current row, the second one, removes only "b.ico".
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(fixture.RowTexts(), (std::vector<std::string>{paths[0], paths[2]}));
  EXPECT_EQ(count->text(), "2 file(s)");
  window.formatBox()->setFocus();
  // Delete in the format box must not reach the list.
  QTest::keyClick(window.formatBox(), Qt::Key_Delete);  // only the list's own key
  EXPECT_EQ(fixture.RowTexts().size(), 2u);

  // New asks first with more than one row; No keeps them.
  window.RunCommand(Command::kNew);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(fixture.messages.shown[0].title, "New List");
  EXPECT_EQ(fixture.messages.shown[0].text, "Do you want to remove all 2 files from the list?");
  EXPECT_EQ(fixture.RowTexts().size(), 2u);
  // The fake message box answers Yes to the next question.
  fixture.messages.answers = {true};
  window.RunCommand(Command::kNew);
  EXPECT_TRUE(fixture.RowTexts().empty());
  // With no rows, the count label is empty rather than "0 file(s)".
  EXPECT_EQ(count->text(), "");
  fixture.AddFiles({paths[0]});
  window.RunCommand(Command::kNew);  // a single row goes without a question
  EXPECT_TRUE(fixture.RowTexts().empty());
  EXPECT_EQ(fixture.messages.shown.size(), 2u);

  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window.isVisible());
}

TEST(MainWindowTest, PopupMenuNeedsASelectedRowAndDoubleClickOpensTheChooser) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  QTreeWidget* list = window.inputList();

  // The popup request is emitted directly: first with no rows, then with an unselected row, and
  // the popup must stay hidden both times.
  emit list->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(window.listPopup()->isVisible());

  fixture.AddFiles({fixture.WriteIcon("a.ico")});
  emit list->customContextMenuRequested(QPoint(5, 5));
  EXPECT_FALSE(window.listPopup()->isVisible());
  list->topLevelItem(0)->setSelected(true);
  emit list->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(window.listPopup()->isVisible());
  window.listPopup()->hide();

  bool chooserSeen = false;
  // Closes the chooser without choosing, so no file dialog may follow.
  testing::WhenModal([&](QWidget& dialog) {
    chooserSeen = dialog.objectName() == "addInputChooser";
    dialog.close();
    return true;
  });
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 40));
  // Polls until the modal handler has run after the double-click.
  EXPECT_TRUE(testing::WaitUntil([&] { return chooserSeen; }));
  EXPECT_TRUE(fixture.dialogs.asked.empty());  // closed without a choice
}

TEST(MainWindowTest, OutputBoxesFollowTheUsersChoice) {
  WindowFixture fixture;
  // Two stored folders fill the box with exactly two items.
  fixture.settings.recentOutFolders = "/data/one/\t/data/two/";
  fixture.Start();
  MainWindow& window = fixture.window();
  QComboBox* folders = window.outputFolderBox();
  ASSERT_EQ(folders->count(), 2);
  EXPECT_EQ(window.OutputFolderText(), "");  // start-over clears the text
  folders->setCurrentIndex(1);
  // A combo box emits activated only for a user's choice, not for setCurrentIndex, so it is
  // emitted by hand.
  emit folders->activated(1);
  EXPECT_EQ(fixture.run.request.outputFolder, "/data/two/");

  QComboBox* formats = window.formatBox();
  formats->setCurrentIndex(9);
  emit formats->activated(9);
  // Choosing entry 9 stores "jpg" both in the settings and as the window's selected format.
  EXPECT_EQ(fixture.settings.outputFormat, "jpg");
  EXPECT_EQ(window.SelectedFormat(), "jpg");
}

// The wheel turned over every point of the window after a click in the list changes
// no setting, neither the output folder nor the format; a box chosen first takes it.
TEST(MainWindowTest, TheWheelChangesNoSettingThatItPassesOver) {
  WindowFixture fixture;
  fixture.settings.recentOutFolders = "/data/one/\t/data/two/\t/data/three/";
  fixture.settings.settingsFilePath = fixture.dir / "config.ini";
  fixture.Start();
  MainWindow& window = fixture.window();
  fixture.AddFiles({fixture.WriteIcon("in/a.ico"), fixture.WriteIcon("in/b.ico")});
  window.outputFolderBox()->setCurrentIndex(1);
  emit window.outputFolderBox()->activated(1);
  // Joins the saved settings file, the folder text, the request's folder and the format into one
  // string, so a change to any of them shows as a difference.
  const auto state = [&] {
    EXPECT_TRUE(SaveSettingsFile(fixture.settings));
    return testing::ReadFile(fixture.dir / "config.ini") + "|" + window.OutputFolderText() + "|" +
           fixture.run.request.outputFolder + "|" + window.SelectedFormat();
  };
  const std::string before = state();
  // The click gives the list focus, so the boxes passed over by the wheel are not focused.
  QTest::mouseClick(window.inputList()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(window.inputList()->hasFocus());
  testing::WheelOverEveryPoint(window, 7);
  EXPECT_EQ(state(), before);

  // Chosen by Tab, the format box takes the wheel.
  window.formatBox()->setFocus(Qt::TabFocusReason);
  // The point is mapped into window coordinates because TurnWheel takes a position on the window.
  testing::TurnWheel(window, window.formatBox()->mapTo(&window, window.formatBox()->rect().center()), -1);
  EXPECT_NE(state(), before);
}

// Runs `act` on the preferences dialog once the command has opened it.
void WithPreferences(std::function<void(PreferencesDialog&)> act) {
  testing::WhenModal([act = std::move(act)](QWidget& shown) {
    auto* dialog = qobject_cast<PreferencesDialog*>(&shown);
    if (!dialog) return false;
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
    return true;
  });
}

// Looks up the row for key on the given page and returns the first child widget of the wanted
// type.
template <typename Widget>
Widget* ControlOf(PreferencesDialog& dialog, int page, std::string_view key) {
  return dialog.page(page).RowWidget(key)->findChild<Widget*>();
}

TEST(MainWindowTest, PreferencesOpenOnTheirPageAndTheWindowRebuildsWhatChanged) {
  WindowFixture fixture;
  const std::string pack = std::string(TOLVANE_SOURCE_DIR) + "/data/gfx/handdrawn.zip";
  // Two copies of the graphics pack give the theme box at least two entries, so the theme can be
  // switched from index 0 to 1 or back.
  std::filesystem::create_directories(fixture.dir / "program/gfx");
  std::filesystem::copy_file(pack, fixture.dir / "program/gfx/handdrawn.zip");
  std::filesystem::copy_file(pack, fixture.dir / "program/gfx/plain.zip");
  fixture.settings.recentOutFolders = "/a/\t/b/\t/c/";
  fixture.Start();
  MainWindow& window = fixture.window();

  int page = -1;
  WithPreferences([&](PreferencesDialog& dialog) {
    page = dialog.CurrentPage();
    EXPECT_TRUE(dialog.isModal());
  });
  window.RunCommand(Command::kPreferences);
  // The command opens page 0, and the format options button opens page 3.
  EXPECT_EQ(page, 0);
  WithPreferences([&](PreferencesDialog& dialog) { page = dialog.CurrentPage(); });
  window.formatOptionsButton()->click();
  EXPECT_EQ(page, 3);

  // A new icon size rebuilds the toolbar only; the format box follows the dialog.
  const QMenu* fileMenu = window.menuBar()->actions().front()->menu();
  const QToolBar* toolBar = window.toolBar();
  WithPreferences([&](PreferencesDialog& dialog) {
    ControlOf<QComboBox>(dialog, 1, "UI Size")->setCurrentIndex(4);
    ControlOf<QComboBox>(dialog, 3, "Format")->setCurrentIndex(15);  // PNG
    // Limits the history to two folders, so the three stored ones are cut to two in the box.
    ControlOf<QSlider>(dialog, 8, "Out Folders Number")->setValue(2);
    dialog.okButton()->click();
  });
  window.RunCommand(Command::kPreferences);
  // A rebuilt toolbar is a new object, while the File menu must stay the same object.
  EXPECT_NE(window.toolBar(), toolBar);
  EXPECT_EQ(window.toolBar()->iconSize(), QSize(64, 64));
  EXPECT_EQ(window.menuBar()->actions().front()->menu(), fileMenu);
  EXPECT_EQ(window.formatBox()->currentText(), "PNG (Portable Network Graphics)");
  EXPECT_EQ(window.SelectedFormat(), "png");
  EXPECT_EQ(window.outputFolderBox()->count(), 2);
  EXPECT_EQ(window.OutputFolderText(), "");  // the refill keeps what the box showed

  // A new theme rebuilds the menus, the toolbar and the small buttons.
  WithPreferences([&](PreferencesDialog& dialog) {
    QComboBox* themes = ControlOf<QComboBox>(dialog, 1, "UI Theme");
    themes->setCurrentIndex(themes->currentIndex() == 0 ? 1 : 0);
    dialog.okButton()->click();
  });
  const QToolButton* formatButton = window.formatOptionsButton();
  window.RunCommand(Command::kPreferences);
  // A theme change gives new objects for the menus and the format button, and the icon size from
  // before stays.
  EXPECT_NE(window.menuBar()->actions().front()->menu(), fileMenu);
  EXPECT_NE(window.formatOptionsButton(), formatButton);
  EXPECT_EQ(window.toolBar()->iconSize(), QSize(64, 64));

  // Defaults empty the history, and the box with it, but keep the folder in use.
  window.ShowOutputFolder("/work/");
  // Answers Yes to the question the defaults button raises.
  fixture.messages.answers = {true};
  WithPreferences([&](PreferencesDialog& dialog) { dialog.defaultsButton()->click(); });
  window.RunCommand(Command::kPreferences);
  EXPECT_EQ(fixture.settings.recentOutFolders, "");
  EXPECT_EQ(window.outputFolderBox()->count(), 1);
  EXPECT_EQ(window.OutputFolderText(), "/work/");
  EXPECT_EQ(window.toolBar()->iconSize(), QSize(32, 32));
  EXPECT_EQ(window.SelectedFormat(), "bmp");
}

TEST(MainWindowTest, NumbersTypedInThePreferencesReachTheChecksOfTheConversion) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  // One row is added so that Convert reaches the size checks instead of the empty-list warning.
  fixture.AddFiles({fixture.WriteIcon("in/a.ico")});
  WithPreferences([&](PreferencesDialog& dialog) {
    ControlOf<QCheckBox>(dialog, 4, "Do Image Resize")->setChecked(true);
    // An empty width field is stored as 0, which the conversion's checks then reject before they
    // look at the height.
    ControlOf<QLineEdit>(dialog, 4, "Image Width")->setText("");
    ControlOf<QLineEdit>(dialog, 4, "Image Height")->setText("48");
    dialog.okButton()->click();
  });
  window.RunCommand(Command::kPreferences);
  EXPECT_EQ(fixture.settings.imageWidth, 0);
  EXPECT_EQ(fixture.settings.imageHeight, 48);
  window.RunCommand(Command::kConvert);
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].text, "Invalid resize width value!");
}

TEST(MainWindowTest, GeometryIsRecordedForTheNextStart) {
  WindowFixture fixture;
  fixture.Start();
  fixture.window().move(60, 40);
  fixture.window().resize(700, 500);
  QCoreApplication::processEvents();
  // Writes the window's size, position and maximised flag into the shared settings.
  fixture.window().RecordWindowState();
  EXPECT_EQ(fixture.settings.width, 700);
  EXPECT_EQ(fixture.settings.height, 500);
  EXPECT_EQ(fixture.settings.isMaximized, 0);

  // A second window built from the same settings must come back at the recorded size and position.
  MainWindow next(fixture.settings, fixture.run, fixture.texts, fixture.images, fixture.services);
  next.FinishStartUp();
  EXPECT_EQ(next.size(), QSize(700, 500));
  EXPECT_EQ(next.pos(), QPoint(fixture.settings.x, fixture.settings.y));

  // A position that is off every screen now is moved fully onto one.
  fixture.settings.x = -3000;
  // This position lies off every screen, so start-up must move the window fully inside the primary
  // screen's available area.
  fixture.settings.y = 5000;
  MainWindow moved(fixture.settings, fixture.run, fixture.texts, fixture.images, fixture.services);
  moved.FinishStartUp();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(QRect(moved.pos(), moved.size()))) << screen.width();

  next.showMaximized();
  QCoreApplication::processEvents();
  next.RecordWindowState();
  EXPECT_EQ(fixture.settings.isMaximized, 1);
  // While maximised, the stored width stays that of the normal window.
  EXPECT_EQ(fixture.settings.width, 700);  // the size before maximising stays
}

TEST(MainWindowTest, DroppedFilesAndFoldersAreAdded) {
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  const std::string loose = fixture.WriteIcon("loose.ico");
  const std::string inFolder = fixture.WriteIcon("dropped/x.ico");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(fixture.dir / "dropped")),
                QUrl::fromLocalFile(QString::fromStdString(fixture.dir / "vanished.ico")),
                QUrl::fromLocalFile(QString::fromStdString(loose))});
  // A drop reaches the window that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  // The rows are polled instead of read at once after the drop, until the loose file shows as the
  // last row.
  ASSERT_TRUE(testing::WaitUntil([&] {
    return !fixture.RowTexts().empty() && fixture.RowTexts().back() == loose;
  }));
  // The folder's file comes first; a path that vanished before it was read harms nothing.
  EXPECT_EQ(fixture.RowTexts().front(), inFolder);
  EXPECT_EQ(window.StatusText(), "Import complete, new files added: 1");
}

}  // namespace
}  // namespace tolvane
