// The windows can be used with a screen reader and the keyboard alone: every control
// has a name, every caption belongs to its control, Tab follows the reading order.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/run/conversion_worker.h"
#include "gui_fixture.h"
#include "ui/add_input_chooser.h"
#include "ui/online/about_dialog.h"
#include "ui/online/custom_converter_dialog.h"
#include "ui/online/uninstall_page.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/preferences_dialog.h"

namespace tolvane {
namespace {

using testing::WindowFixture;

// Scroll bars derive from QAbstractSlider and header views from QAbstractItemView. They are ruled
// out first, or the checks below would count them as controls that need a name.
bool IsInteractive(const QWidget& widget) {
  if (qobject_cast<const QScrollBar*>(&widget) || qobject_cast<const QHeaderView*>(&widget)) return false;
  return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
         qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
         qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget);
}

// A label that names a control: its text ends with a colon.
bool IsCaption(const QLabel& label) {
  // Rich-text labels are not treated as captions. The text is trimmed, so a trailing space after
  // the colon still counts.
  return label.textFormat() != Qt::RichText && label.text().trimmed().endsWith(QLatin1Char(':'));
}

// Walks the widgets of `window` (hidden pages and sub-panels too) and names every
// interactive one that a screen reader finds no name for, and every caption without
// the control it names.
std::vector<std::string> AccessibilityProblems(QWidget& window) {
  std::vector<std::string> problems;
  // findChildren searches recursively and includes hidden widgets, so pages not on screen are
  // checked too. The window itself is prepended so that it is checked as well.
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.prepend(&window);
  for (QWidget* widget : widgets) {
    // Qt's own parts (a toolbar's extension button, a combo box's line or pop-up, a
    // spin box's line) are named by the control they belong to.
    const QWidget* holder = widget->parentWidget();
    // Widgets whose window() is another top-level window belong to a separate window and are
    // skipped here. So are Qt's internal "qt_" parts and the children of combo and spin boxes.
    if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->window() != &window ||
        qobject_cast<const QComboBox*>(holder) || qobject_cast<const QAbstractSpinBox*>(holder))
      continue;
    // The class names of the widget and the window, plus the window's object name, locate each
    // problem in the failure output.
    const std::string where = std::string(widget->metaObject()->className()) + " in " +
                              window.metaObject()->className() + " " + window.objectName().toStdString();
    if (IsInteractive(*widget)) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      // A widget with no accessible interface, or one whose name is blank after trimming, counts
      // as unnamed. Its tooltip is added to the message to help identify it.
      if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
        problems.push_back("unnamed " + where + " (" + widget->toolTip().toStdString() + ")");
    }
    // A caption with no buddy is reported, because clicking it or using its mnemonic would reach
    // no control.
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && IsCaption(*label) && !label->buddy())
      problems.push_back("caption \"" + label->text().toStdString() + "\" without a control, " + where);
  }
  return problems;
}

class AccessibilityTest : public ::testing::Test {
 public:
  void SetUp() override {
    fixture.Start();
    // The "out" folder must exist for the conversion run near the end of the first test to pass
    // the pre-run checks.
    std::filesystem::create_directories(fixture.dir / "out");
  }

  // Builds the dialog's context from the fixture's shared objects plus this test's theme list and
  // scripted pickers. It passes no display and an empty rebuild callback.
  PreferencesContext Preferences() {
    return {.settings = fixture.settings,
            .texts = fixture.texts,
            .images = fixture.images,
            .themes = themes,
            .messages = fixture.messages,
            .fileDialogs = fixture.dialogs,
            .pickers = pickers,
            .display = std::nullopt,
            .rebuild = {}};
  }

  WindowFixture fixture;
  ThemeList themes;
  testing::ScriptedPickers pickers;
};

TEST_F(AccessibilityTest, EveryControlHasANameAndEveryCaptionItsControl) {
  MainWindow& window = fixture.window();
  // One file is added so that the input list has a row when it is checked.
  fixture.AddFiles({fixture.WriteIcon("in/a.ico")});
  EXPECT_EQ(AccessibilityProblems(window), std::vector<std::string>{});

  PreferencesDialog preferences(Preferences(), kGeneralPage, &window);
  EXPECT_EQ(AccessibilityProblems(preferences), std::vector<std::string>{});

  // CreateInputChooser and CreateUninstallWindow return owned dialogs. ShowAbout and
  // ShowCustomConverter return raw pointers, which are closed after their check.
  const std::unique_ptr<QDialog> chooser = CreateInputChooser(&window, fixture.texts, fixture.images);
  EXPECT_EQ(AccessibilityProblems(*chooser), std::vector<std::string>{});
  for (QDialog* online : {ShowAbout(&window, fixture.texts, fixture.images, fixture.services),
                          ShowCustomConverter(&window, fixture.texts, fixture.services)}) {
    EXPECT_EQ(AccessibilityProblems(*online), std::vector<std::string>{});
    online->close();
  }
  const std::unique_ptr<QDialog> uninstall = CreateUninstallWindow(fixture.texts, fixture.services);
  EXPECT_EQ(AccessibilityProblems(*uninstall), std::vector<std::string>{});

  // The result of a run with a failure, its list included.
  testing::WriteFile(fixture.dir / "in/broken.ico", "not an icon");
  fixture.AddFiles({fixture.dir / "in/broken.ico"});
  fixture.window().outputFolderBox()->setEditText(QString::fromStdString(fixture.dir / "out"));
  // This starting value makes the final expectation fail if the hook never reached the result
  // dialog.
  std::vector<std::string> resultProblems{"not looked at"};
  testing::WhenModal([&](QWidget& dialog) {
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    // The hook returns false to pass over every dialog until the progress dialog's OK button is
    // enabled, which happens at the end of the run. Clicking OK then lets RunCommand return.
    if (dialog.objectName() != "conversionProgress" || !ok->isEnabled()) return false;
    resultProblems = AccessibilityProblems(dialog);
    ok->click();
    return true;
  });
  window.RunCommand(Command::kConvert);
  EXPECT_EQ(resultProblems, std::vector<std::string>{});
}

TEST_F(AccessibilityTest, ACaptionClickedTogglesItsCheckBoxOrFocusesItsControl) {
  // The main window is hidden so that the preferences dialog can become the active window, which
  // keyboard focus needs.
  fixture.window().hide();
  PreferencesDialog dialog(Preferences(), kGeneralPage, nullptr);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QCheckBox* saveCoords = dialog.page(kGeneralPage).RowWidget("Save Window Position")->findChild<QCheckBox*>();
  QLabel* caption = dialog.page(kGeneralPage).RowWidget("Save Window Position")->findChild<QLabel*>();
  ASSERT_TRUE(saveCoords && caption);
  // The caption's buddy is the check box, and the box's accessible name is its own text, not the
  // caption's wording.
  EXPECT_EQ(caption->buddy(), saveCoords);
  EXPECT_EQ(saveCoords->accessibleName(), "Save Window's Coords");
  const bool was = saveCoords->isChecked();
  // Clicking the caption must both toggle the check box and give it focus.
  QTest::mouseClick(caption, Qt::LeftButton);
  EXPECT_NE(saveCoords->isChecked(), was);
  EXPECT_TRUE(saveCoords->hasFocus());

  QComboBox* updates = dialog.page(kGeneralPage).RowWidget("Update Range")->findChild<QComboBox*>();
  // For a combo box, clicking the caption only moves focus to it.
  QTest::mouseClick(dialog.page(kGeneralPage).RowWidget("Update Range")->findChild<QLabel*>(), Qt::LeftButton);
  EXPECT_TRUE(updates->hasFocus());
}

TEST_F(AccessibilityTest, TabFollowsTheReadingOrderAndCtrlOAddsFiles) {
  MainWindow& window = fixture.window();
  // The walk starts from the input list; each Tab must then land on the next widget in this order.
  window.inputList()->setFocus();
  ASSERT_TRUE(window.inputList()->hasFocus());
  const std::vector<QWidget*> order{window.outputFolderBox(), window.outputFolderButton(), window.formatBox(),
                                    window.formatOptionsButton(), window.convertButton()};
  for (QWidget* next : order) {
    // The key is sent to whichever widget has focus, as a real keystroke would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus()) << next->accessibleName().toStdString();
  }

  bool chooserOpened = false;
  testing::WhenModal([&](QWidget& dialog) {
    // The chooser is closed at once, so the Ctrl+O keystroke returns and the flag can be checked.
    chooserOpened = dialog.objectName() == "addInputChooser";
    dialog.close();
    return true;
  });
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(chooserOpened);
}

}  // namespace
}  // namespace tolvane
