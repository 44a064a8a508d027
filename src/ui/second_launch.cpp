#include "ui/second_launch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "program/stderr_lines.h"
#include "engine/input/input_import.h"
#include "ui/input_list_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

namespace tolvane {
namespace {

// How often delivery looks again while a dialog is open.
constexpr int kRetryMs = 250;
// Files named in the warning's text; the others are behind its details button, up to
// a number that a box can still show.
constexpr size_t kNamedInText = 10;
constexpr size_t kNamedInDetails = 1000;
constexpr int kEventSliceMs = 2;
constexpr int kSliceMs = 20;  // files added between two looks at the window's events

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// One line of the warning: the path, shown safely, and why it was not added.
std::string ProblemLine(const std::string& path, const std::string& problem) {
  return EscapeForTerminal(path, kLongestName) + ": " + problem;
}

}  // namespace

SecondLaunchReceiver::SecondLaunchReceiver(MainWindow& window, const std::string& socketPath)
    : window_(window) {
  if (socketPath.empty()) return;
  std::string reason;
  listener_ = HandoverListener::Start(
      socketPath,
      [this](std::vector<std::string> paths) {
        QMetaObject::invokeMethod(
            this, [this, paths = std::move(paths)]() mutable { Receive(std::move(paths)); },
            Qt::QueuedConnection);
      },
      reason);
  if (!listener_) PrintWarning(stderr, "files of a second start cannot be handed over: " + reason);
}

// The listener stops first, so that nothing is queued to this object once it is gone.
SecondLaunchReceiver::~SecondLaunchReceiver() { listener_.reset(); }

void SecondLaunchReceiver::Receive(std::vector<std::string> paths) {
  if (window_.isMinimized()) window_.showNormal();
  window_.raise();
  window_.activateWindow();
  for (std::string& path : paths) waiting_.push_back(std::move(path));
  Deliver();
}

// The list changes only while no dialog is open: a conversion, import or export works
// on it, and the preferences or a question wait for an answer.
void SecondLaunchReceiver::Deliver() {
  if (waiting_.empty()) return;
  if (QApplication::activeModalWidget() || !window_.isEnabled()) {
    if (!deliveryPlanned_) {
      deliveryPlanned_ = true;
      QTimer::singleShot(kRetryMs, this, [this] {
        deliveryPlanned_ = false;
        Deliver();
      });
    }
    return;
  }
  const std::vector<std::string> paths = std::move(waiting_);
  waiting_.clear();
  std::vector<std::string> problems;
  // The files go in in slices, each shown as rows at once, with the window's events
  // handled between them: many files keep the window answering.
  QElapsedTimer slice;
  slice.start();
  for (const std::string& path : paths) {
    if (slice.hasExpired(kSliceMs)) {
      window_.ShowNewRows();
      QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
      slice.restart();
    }
    if (IsFolder(path)) {
      window_.ShowNewRows();
      AddDroppedPaths(window_, {path});
      continue;
    }
    // Named by the user, a file is taken for what it holds; one that cannot be taken
    // (missing, empty, no icon; a pipe or device, which is never opened) is said so below.
    if (const std::string problem = AddNamedFile(window_.run(), path); !problem.empty())
      problems.push_back(ProblemLine(path, problem));
  }
  window_.ShowNewRows();
  ReportProblems(problems);
}

void SecondLaunchReceiver::ReportProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string named;
  for (size_t i = 0; i < problems.size() && i < kNamedInText; ++i) named += "\r\n" + problems[i];
  if (problems.size() > kNamedInText) named += "\r\n...";
  std::string details;
  for (size_t i = 0; i < problems.size() && i < kNamedInDetails; ++i) details += problems[i] + "\n";
  if (problems.size() > kNamedInDetails) details += "...\n";
  LanguageTable& texts = window_.texts();
  ShowWarning(window_.services().messages, texts,
              FillPlaceholders(texts.LookupText("Msg", "Files not added"), std::to_string(problems.size()), named),
              problems.size() > kNamedInText ? details : std::string());
}

}  // namespace tolvane
