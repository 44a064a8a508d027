#include "ui/second_launch.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "program/stderr_lines.h"
#include "ui/input_list_dialogs.h"
#include "ui/main_window.h"

namespace tolvane {
namespace {

// How often delivery looks again while a dialog is open.
constexpr int kRetryMs = 250;

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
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
  for (std::string& path : paths)
    if (Exists(path)) waiting_.push_back(std::move(path));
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
  AddDroppedPaths(window_, paths);
}

}  // namespace tolvane
