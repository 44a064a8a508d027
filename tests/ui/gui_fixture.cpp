/*
 * Implements the shared helpers for windowed tests: an off-screen QApplication created on demand;
 * scripted message boxes, file choosers and pickers that record each request and answer from
 * prepared values; and WindowFixture, which builds a MainWindow over settings, run state and a
 * program folder inside its TempDir. The fixture wires its own recorders into WindowServices, so a
 * test drives the window and then inspects what it asked for. WaitUntil, WhenModal and the wheel
 * helpers turn the event loop so queued work, modal dialogs and input events are handled while a
 * test runs.
 */
#include "gui_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include "engine/run/conversion_worker.h"
#include "engine/input/input_import.h"
#include "support/icon_writer.h"

namespace tolvane::testing {

// Returns at once when any core application exists. The offscreen platform is set only when
// QT_QPA_PLATFORM is unset or empty, so a caller's choice is kept; argc and argv are static
// because QApplication keeps a reference to argc.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends
}

bool ScriptedMessageBoxes::Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
                                const std::string& text, const std::string& details) {
  shown.push_back({icon, buttons, title, text, details});
  if (whileOpen) whileOpen();
  // Only Yes/No boxes consume an answer; any other box, or a Yes/No box with no answer left,
  // returns false. whileOpen runs first and already finds the box in shown.
  if (buttons != MessageButtons::kYesNo || answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

Choice ScriptedMessageBoxes::Choose(const ChoiceBox& box) {
  choicesShown.push_back(box);
  if (whileOpen) whileOpen();
  // With no prepared choice the last button, unchecked, is returned, which requires box.buttons to
  // be non-empty.
  if (choices.empty()) return {.button = box.buttons.size() - 1, .checked = false};
  const Choice choice = choices.front();
  choices.pop_front();
  return choice;
}

// Each chooser records its kind and arguments and returns the same prepared answer on every call;
// unlike the boxes, nothing is consumed.
std::vector<std::string> ScriptedFileDialogs::OpenFiles(const std::string& title,
                                                        const std::string& start,
                                                        const std::vector<FileFilter>& filters) {
  asked.push_back({"OpenFiles", title, start, filters});
  return filesToOpen;
}

std::string ScriptedFileDialogs::OpenFile(const std::string& title, const std::string& start,
                                          const std::vector<FileFilter>& filters) {
  asked.push_back({"OpenFile", title, start, filters});
  return fileToOpen;
}

std::string ScriptedFileDialogs::SaveFile(const std::string& title, const std::string& start,
                                          const std::vector<FileFilter>& filters) {
  asked.push_back({"SaveFile", title, start, filters});
  return fileToSave;
}

std::string ScriptedFileDialogs::ChooseFolder(const std::string& title, const std::string& start) {
  asked.push_back({"ChooseFolder", title, start, {}});
  return folder;
}

std::optional<Rgb> ScriptedPickers::PickColor(QWidget*, Rgb start) {
  colorStarts.push_back(start);
  // An empty queue means cancelled; a queued nullopt cancels too, so a test can script a cancel
  // between real answers. The start value is recorded either way.
  if (colors.empty()) return std::nullopt;
  const std::optional<Rgb> answer = colors.front();
  colors.pop_front();
  return answer;
}

std::optional<PickedFont> ScriptedPickers::PickFont(QWidget*, const PickedFont& start) {
  fontStarts.push_back(start);
  if (fonts.empty()) return std::nullopt;
  const std::optional<PickedFont> answer = fonts.front();
  fonts.pop_front();
  return answer;
}

// services is built from messages and dialogs, which are declared before it; its lambdas capture
// this, so they record into opened and read desktopOpens at call time. The done callback may be
// empty, and startConversion ignores the settings.
WindowFixture::WindowFixture()
    : services{.messages = messages,
               .fileDialogs = dialogs,
               .openDocument = [this](const std::string& target, DocumentOpened done) {
                 opened.push_back(target);
                 if (done)
                   done(desktopOpens ? DocumentOpening{.opened = true, .reason = {}}
                                     : DocumentOpening{.opened = false,
                                                       .reason = "xdg-open ended with status 3"});
               },
               .startConversion = [](ConversionRun& run, const Settings&) {
                 return StartRun(run);
               }} {
  // The body runs after ready_ has created the application, so the built-in images can load; the
  // window is built last, once settings, run state, the manual file, texts and images are in
  // place.
  ResetSettings(settings, /*consoleFace=*/false);
  ResetRunState(run, dir / "program/");
  WriteFile(dir / "program/manual/tolvane.html", "<html></html>");
  texts.LoadBuiltinTexts();
  images = LoadBuiltinImages();
  window_ = std::make_unique<MainWindow>(settings, run, texts, images, services);
}

WindowFixture::~WindowFixture() = default;

void WindowFixture::Start() {
  window_->FinishStartUp();
  window_->activateWindow();
  // A window that never becomes active fails the test through EXPECT without aborting it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

std::string WindowFixture::WriteIcon(const std::string& name) {
  const std::string path = dir / name;
  WriteFile(path, IconOf({BitmapEntrySpec{}}));
  return path;
}

// Files enter the run state first; ShowNewRows then brings them into the list widget.
void WindowFixture::AddFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) AddInputFile(run, path);
  window_->ShowNewRows();
}

std::vector<std::string> WindowFixture::RowTexts() const {
  std::vector<std::string> rows;
  const QTreeWidget& list = *window_->inputList();
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    rows.push_back(list.topLevelItem(i)->text(0).toStdString());
  return rows;
}

void WindowFixture::ClearList() {
  // Yes is queued in front so New's question, if asked, takes it; when a box appeared it is
  // dropped from the record, otherwise the unused Yes is taken back so the test's own answers keep
  // their order.
  const size_t shownBefore = messages.shown.size();
  messages.answers.push_front(true);
  window_->RunCommand(Command::kNew);
  if (messages.shown.size() > shownBefore)
    messages.shown.pop_back();
  else
    messages.answers.pop_front();
}

// The condition is checked before the clock, so one that already holds returns true at once;
// otherwise events are processed in 5 ms waits.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

void WhenModal(std::function<bool(QWidget& dialog)> act) {
  // The timer is parented to the application so it outlives this call; it fires every 5 ms and
  // deletes itself only after act accepts a modal widget.
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog && act(*dialog)) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

void TurnWheel(QWidget& window, QPoint position, int notches) {
  QWindow* handle = window.windowHandle();
  if (!handle) return;
  // 120 is one wheel notch in angle-delta units and the pixel delta is empty; marked spontaneous
  // and sent to the QWindow, the event is routed as device input to the widget under the pointer.
  QWheelEvent wheel(position, window.mapToGlobal(position), QPoint(), QPoint(0, 120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QGuiApplication::sendEvent(handle, &wheel);
}

void WheelOverEveryPoint(QWidget& window, int step) {
  // Points start half a step in, at the centre of each cell; one notch up then two down leaves a
  // net notch down at every point, and processEvents then handles whatever the turns posted.
  for (int y = step / 2; y < window.height(); y += step)
    for (int x = step / 2; x < window.width(); x += step) {
      TurnWheel(window, QPoint(x, y), 1);
      TurnWheel(window, QPoint(x, y), -2);
    }
  QCoreApplication::processEvents();
}

}  // namespace tolvane::testing
