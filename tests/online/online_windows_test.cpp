/*
 * Drives the main window's online dialogs through real Qt events: the converter search, the About
 * box and the uninstall window. For each it checks what gets opened, shown or warned about.
 * OnlineWindowsTest starts a WindowFixture whose opened list records every target handed to the
 * desktop, and whose scripted message boxes record every message. The helpers find a dialog,
 * button or labels and wait until focus is back on the main window, which each test needs before
 * it opens the next dialog. The file also covers the banner's recolouring and saving pictures of
 * the three windows.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/online/about_dialog.h"
#include "ui/online/open_target.h"
#include "ui/online/uninstall_page.h"
#include "ui/online/window_pictures.h"
#include "support/local_http_server.h"
#include "ui/gui_fixture.h"

namespace tolvane {
namespace {

using testing::ScopedEnvironment;
using testing::WindowFixture;

// Expected whenever a field is empty after cleaning; the ".,!" case shows that punctuation alone
// counts as empty.
constexpr const char* kEmptyFields = "Please, fill all required fields and try again!";

// The dialog must still be up when RunCommand returns. The result is null when no modal widget is
// active, when it is not a QDialog, or when its objectName differs from the one asked for.
QDialog* OpenDialog(MainWindow& window, Command command, const char* name) {
  window.RunCommand(command);
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog || dialog->objectName() != name) return nullptr;
  return dialog;
}

// The first descendant button whose text matches exactly is returned, or null. Callers that call
// click() straight away rely on the button existing.
QPushButton* ButtonNamed(QWidget& window, const QString& text) {
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// Empty labels are skipped, and the rest keep the order findChildren gives, so comparing against a
// whole vector also fixes that order.
std::vector<std::string> LabelTexts(QWidget& window) {
  std::vector<std::string> texts;
  for (const QLabel* label : window.findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
  return texts;
}

// Waits until the modal dialog has closed and the main window has the focus again.
bool ClosedAndBackToMain(MainWindow& window) {
  // Both conditions are needed: the modal widget can be gone before the main window is active
  // again.
  return testing::WaitUntil([&] {
    return QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == &window;
  });
}

// The site member is declared before the fixture, so the variable is already unset when the
// WindowFixture is built and the build's own site is used; SetUp then starts the fixture.
class OnlineWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.Start(); }

  ScopedEnvironment site{"TOLVANE_SITE_URL", nullptr};
  WindowFixture fixture;
};

// The cases show the cleaning: "JPG" becomes "jpg" and ".PNG!" becomes "png".
// "very-long-extension" loses its hyphens and is cut to ten characters, "verylongex". Return in
// the To field works like Search.
TEST_F(OnlineWindowsTest, ConverterSearchOpensThePageOfBothCleanedExtensions) {
  struct SearchCase {
    std::string from, to;
    bool pressReturn;
    std::string page;
  };
  const SearchCase cases[] = {
      {"JPG", ".PNG!", false, "https://www.orvandel.example/find/jpg-png/"},
      {"very-long-extension", "ico", true, "https://www.orvandel.example/find/verylongex-ico/"},
  };
  MainWindow& window = fixture.window();
  for (const SearchCase& test : cases) {
    // Cleared on each round so every case sees only the page it opened.
    fixture.opened.clear();
    QDialog* dialog = OpenDialog(window, Command::kCustomConverter, "customConverter");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Find a File Converter");
    EXPECT_EQ(dialog->size(), QSize(370, 60));
    EXPECT_EQ(LabelTexts(*dialog), (std::vector<std::string>{"From:", "To:"}));
    auto* from = dialog->findChild<QLineEdit*>("from");
    auto* to = dialog->findChild<QLineEdit*>("to");
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->geometry(), QRect(50, 20, 80, 20));
    EXPECT_EQ(to->geometry(), QRect(180, 20, 80, 20));
    // keyClicks sends to the given widget whatever has focus, so this wait is what checks that
    // From gets the cursor first.
    ASSERT_TRUE(testing::WaitUntil([&] { return from->hasFocus(); }));
    QTest::keyClicks(from, QString::fromStdString(test.from));
    QTest::keyClicks(to, QString::fromStdString(test.to));
    if (test.pressReturn)
      QTest::keyClick(to, Qt::Key_Return);
    else
      ButtonNamed(*dialog, "Search")->click();
    // Exactly one page per search; with the desktop succeeding, no message is ever shown.
    EXPECT_EQ(fixture.opened, std::vector<std::string>{test.page});
    EXPECT_TRUE(ClosedAndBackToMain(window));
  }
  EXPECT_TRUE(fixture.messages.shown.empty());
}

TEST_F(OnlineWindowsTest, ConverterSearchWithAnEmptyFieldWarnsAndStaysOpen) {
  MainWindow& window = fixture.window();
  QDialog* dialog = OpenDialog(window, Command::kCustomConverter, "customConverter");
  ASSERT_NE(dialog, nullptr);
  auto* from = dialog->findChild<QLineEdit*>("from");
  auto* to = dialog->findChild<QLineEdit*>("to");
  // At least one field in each pair cleans to nothing. Every click must add one warning and leave
  // the dialog open, which the count after the loop confirms.
  const std::pair<QString, QString> cases[] = {{"", ""}, {"jpg", ""}, {"", "png"}, {"jpg", ".,!"}};
  for (const auto& [fromText, toText] : cases) {
    from->setText(fromText);
    to->setText(toText);
    ButtonNamed(*dialog, "Search")->click();
    ASSERT_FALSE(fixture.messages.shown.empty());
    EXPECT_EQ(fixture.messages.shown.back().icon, MessageIcon::kWarning);
    EXPECT_EQ(fixture.messages.shown.back().text, kEmptyFields);
    EXPECT_TRUE(dialog->isVisible());
  }
  EXPECT_EQ(fixture.messages.shown.size(), std::size(cases));
  EXPECT_TRUE(fixture.opened.empty());
  // Escape closes the dialog without opening anything.
  QTest::keyClick(to, Qt::Key_Escape);
  EXPECT_TRUE(ClosedAndBackToMain(window));
  EXPECT_TRUE(fixture.opened.empty());
}

// In a dark colour scheme the banner's paper turns dark and its writing light; a light
// scheme shows it as drawn.
TEST_F(OnlineWindowsTest, TheAboutBannerFollowsTheColourScheme) {
  const QPixmap& drawn = fixture.images.AboutBanner();
  const QImage light = drawn.toImage();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  const QImage turned = BannerForPalette(drawn, dark).toImage();
  // A light palette gives back the drawn image unchanged, pixel for pixel.
  EXPECT_EQ(BannerForPalette(drawn, QPalette(QColor(239, 239, 239))).toImage(), light);
  ASSERT_EQ(turned.size(), light.size());
  // Two pixels in from the top-right corner, taken as plain paper.
  const QPoint paper(light.width() - 2, 2);
  EXPECT_GT(light.pixelColor(paper).lightness(), 200);
  EXPECT_LT(turned.pixelColor(paper).lightness(), 55);
  // Lightness is inverted exactly; for example, paper at 240 would turn to 15.
  EXPECT_EQ(turned.pixelColor(paper).lightness(), 255 - light.pixelColor(paper).lightness());
}

TEST_F(OnlineWindowsTest, AboutShowsBannerTitleNoticeAndTwoBlueLinks) {
  MainWindow& window = fixture.window();
  QDialog* dialog = OpenDialog(window, Command::kAbout, "about");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "About...");
  EXPECT_EQ(dialog->size(), QSize(360, 240));
  const QLabel* banner = dialog->findChild<QLabel*>("banner");
  ASSERT_NE(banner, nullptr);
  // The banner spans the full 360-pixel width of the dialog.
  EXPECT_EQ(banner->pixmap().size(), QSize(360, 40));
  const std::vector<std::string> labels = LabelTexts(*dialog);
  for (const char* expected : {"Kestrova 2.4", "Copyright (c) Orvandel", "Web:", "E-mail:"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
  auto* web = dialog->findChild<QLabel*>("webLink");
  auto* mail = dialog->findChild<QLabel*>("mailLink");
  ASSERT_TRUE(web && mail);
  EXPECT_NE(web->text().indexOf(">https://www.orvandel.example/<"), -1) << web->text().toStdString();
  EXPECT_NE(mail->text().indexOf(">support@orvandel.example<"), -1);
  // Both links carry the blue colour in their rich text.
  for (const QLabel* link : {web, mail}) EXPECT_NE(link->text().indexOf("color:#0000ff"), -1);
  EXPECT_NE(ButtonNamed(*dialog, "OK"), nullptr);

  // A click on each link's text opens its target; the dialog stays.
  QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(8, web->height() / 2));
  QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(8, mail->height() / 2));
  EXPECT_EQ(fixture.opened, (std::vector<std::string>{"https://www.orvandel.example/",
                                                      "mailto:support@orvandel.example"}));
  EXPECT_TRUE(dialog->isVisible());
  ButtonNamed(*dialog, "OK")->click();
  EXPECT_TRUE(ClosedAndBackToMain(window));

  // Return and Escape press OK as well.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    dialog = OpenDialog(window, Command::kAbout, "about");
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, key);
    EXPECT_TRUE(ClosedAndBackToMain(window)) << key;
  }
}

// Every way out of the program says so when the desktop cannot show its target.
TEST_F(OnlineWindowsTest, ATargetTheDesktopCannotShowIsNamedInAWarning) {
  // Every attempt to open a target now fails, so each path must show a warning.
  fixture.desktopOpens = false;
  MainWindow& window = fixture.window();
  window.RunCommand(Command::kManual);
  window.RunCommand(Command::kFeedback);
  window.RunCommand(Command::kHomepage);
  QDialog* about = OpenDialog(window, Command::kAbout, "about");
  ASSERT_NE(about, nullptr);
  // The emitted argument does not pick the target: the warnings below name each label's own page
  // and mailbox.
  emit about->findChild<QLabel*>("webLink")->linkActivated("link");
  emit about->findChild<QLabel*>("mailLink")->linkActivated("link");
  about->close();
  ASSERT_TRUE(ClosedAndBackToMain(window));
  QDialog* converter = OpenDialog(window, Command::kCustomConverter, "customConverter");
  ASSERT_NE(converter, nullptr);
  converter->findChild<QLineEdit*>("from")->setText("jpg");
  converter->findChild<QLineEdit*>("to")->setText("png");
  ButtonNamed(*converter, "Search")->click();
  EXPECT_TRUE(ClosedAndBackToMain(window));
  // Built apart from the main window; its box starts checked, so Next tries the uninstall page.
  const std::unique_ptr<QDialog> uninstall = CreateUninstallWindow(fixture.texts, fixture.services);
  uninstall->show();
  ButtonNamed(*uninstall, "Next")->click();
  EXPECT_FALSE(uninstall->isVisible());  // closed once the warning was answered

  // One warning per attempt, in this order: manual file, feedback mail, product page, web site,
  // support mail, converter page, uninstall page.
  ASSERT_EQ(fixture.messages.shown.size(), fixture.opened.size());
  ASSERT_EQ(fixture.opened.size(), 7u);
  // Each warning names what could not be opened, as a person reads it.
  const std::string site = "https://www.orvandel.example";
  // The manual is a file under the fixture's folder. The feedback link's subject query is left out
  // of the wording, so both mail warnings read the same.
  const std::vector<std::string> texts{
      "Unable to open the file: " + fixture.dir / "program/manual/tolvane.html!",
      "Unable to open the mail program to write to support@orvandel.example!",
      "Unable to open the web page: " + site + "/tolvane/!",
      "Unable to open the web page: " + site + "/!",
      "Unable to open the mail program to write to support@orvandel.example!",
      "Unable to open the web page: " + site + "/find/jpg-png/!",
      "Unable to open the web page: " + site + "/tolvane/uninstall.html!"};
  for (size_t i = 0; i < fixture.opened.size(); ++i) {
    EXPECT_EQ(fixture.messages.shown[i].icon, MessageIcon::kWarning);
    EXPECT_EQ(fixture.messages.shown[i].text, texts[i]) << fixture.opened[i];
    // The details line carries the opener's exit status.
    EXPECT_EQ(fixture.messages.shown[i].details, "xdg-open ended with status 3");
  }
  // A page's address with escaped characters reads as typed.
  EXPECT_EQ(TargetFailureText(fixture.texts, "https://example.org/a%20b/"),
            "Unable to open the web page: https://example.org/a b/!");
  EXPECT_EQ(TargetFailureText(fixture.texts, "MAILTO:me@example.org?subject=Kestrova%202.4%20Feedback"),
            "Unable to open the mail program to write to me@example.org!");
}

// Without a web site the commands that lead to it are hidden, and nothing opens.
TEST_F(OnlineWindowsTest, WithoutASiteTheWebCommandsAreHidden) {
  // An empty value leaves no readable site, so every page address is empty. A second fixture is
  // started after the variable is set.
  const ScopedEnvironment noSite("TOLVANE_SITE_URL", "");
  WindowFixture noSiteFixture;
  noSiteFixture.Start();
  MainWindow& window = noSiteFixture.window();
  std::vector<QString> hidden;
  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
    for (QAction* action : menu->actions())
      if (!action->isVisible() && !action->isSeparator()) hidden.push_back(action->text().remove('&'));
  EXPECT_EQ(hidden, (std::vector<QString>{"Find a File Converter...", "Visit the Program's Homepage",
                                          "Check For a New Version"}));
  int hiddenButtons = 0;
  for (QAction* action : window.toolBar()->actions()) hiddenButtons += action->isVisible() ? 0 : 1;
  EXPECT_EQ(hiddenButtons, 2);  // Visit Homepage, Check For New Version

  QDialog* about = OpenDialog(window, Command::kAbout, "about");
  ASSERT_NE(about, nullptr);
  // isVisibleTo checks the label's own hidden state relative to the dialog. The mail link stays
  // because the mailbox does not depend on the site.
  EXPECT_FALSE(about->findChild<QLabel*>("webLink")->isVisibleTo(about));
  EXPECT_TRUE(about->findChild<QLabel*>("mailLink")->isVisibleTo(about));
  about->close();
  ASSERT_TRUE(ClosedAndBackToMain(window));

  const std::unique_ptr<QDialog> uninstall =
      CreateUninstallWindow(noSiteFixture.texts, noSiteFixture.services);
  uninstall->show();
  ButtonNamed(*uninstall, "Next")->click();
  EXPECT_FALSE(uninstall->isVisible());
  // Even with the box checked, Next opens nothing and shows no warning when there is no uninstall
  // page.
  EXPECT_TRUE(noSiteFixture.opened.empty());
  EXPECT_TRUE(noSiteFixture.messages.shown.empty());
}

// Runs without a main window. Its WindowServices records each target and reports success at once,
// so no failure warning is ever raised.
class UninstallWindowTest : public ::testing::Test {
 protected:
  UninstallWindowTest() {
    testing::EnsureGuiApplication();
    texts.LoadBuiltinTexts();
  }

  ScopedEnvironment site{"TOLVANE_SITE_URL", nullptr};
  LanguageTable texts;
  std::vector<std::string> opened;
  testing::ScriptedMessageBoxes messages;
  testing::ScriptedFileDialogs dialogs;
  // Designated initialisers must follow the declaration order of WindowServices. The lambda
  // captures this, and opened is declared before services.
  WindowServices services{.messages = messages,
                          .fileDialogs = dialogs,
                          .openDocument =
                              [this](const std::string& target, DocumentOpened done) {
                                opened.push_back(target);
                                // Calls done synchronously with success, so the uninstall window
                                // closes without any message.
                                done({.opened = true, .reason = {}});
                              },
                          .startConversion = {}};
};

TEST_F(UninstallWindowTest, NextOpensTheUninstallPageOnlyWhenTheBoxIsChecked) {
  for (const bool checked : {true, false}) {
    opened.clear();
    const std::unique_ptr<QDialog> window = CreateUninstallWindow(texts, services);
    EXPECT_EQ(window->windowTitle(), "Uninstall");
    EXPECT_EQ(window->size(), QSize(300, 100));
    auto* box = window->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Full Uninstall - Visit Uninstall Center");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->geometry(), QRect(30, 20, 250, 20));
    QPushButton* next = ButtonNamed(*window, "Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->geometry(), QRect(200, 60, 80, 25));
    window->show();
    // The box starts checked; one click unchecks it for the false round.
    if (!checked) QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->isChecked(), checked);
    next->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opened, checked ? std::vector<std::string>{"https://www.orvandel.example/tolvane/uninstall.html"}
                              : std::vector<std::string>{});
  }
}

// The window's own event loop ends with Next or with the close box.
TEST_F(UninstallWindowTest, RunsItsOwnEventLoopUntilTheWindowCloses) {
  for (const bool pressNext : {true, false}) {
    opened.clear();
    // Fires 20 ms later inside the loop that RunUninstallWindow runs. It finds the visible window
    // named "uninstall" and either presses Next or closes it; RunUninstallWindow returns only
    // after that.
    QTimer::singleShot(20, [pressNext] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != "uninstall" || !top->isVisible()) continue;
        if (pressNext)
          ButtonNamed(*top, "Next")->click();
        else
          top->close();
      }
    });
    RunUninstallWindow(texts, services);
    // Only Next with the box left checked opens the uninstall page; closing the window opens
    // nothing.
    EXPECT_EQ(opened.size(), pressNext ? 1u : 0u);
  }
}

TEST(OnlineWindowPicturesTest, SavesThePicturesOfTheThreeWindows) {
  testing::EnsureGuiApplication();
  testing::TempDir dir;
  // The saved sizes match the live dialogs checked above.
  ASSERT_TRUE(SaveOnlineWindowPictures(dir.path()));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "about.png")).size(), QSize(360, 240));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "custom-converter.png")).size(), QSize(370, 60));
  EXPECT_EQ(QImage(QString::fromStdString(dir / "uninstall.png")).size(), QSize(300, 100));
  // A folder that does not exist makes the save report failure.
  EXPECT_FALSE(SaveOnlineWindowPictures(dir / "missing/"));
}

}  // namespace
}  // namespace tolvane
