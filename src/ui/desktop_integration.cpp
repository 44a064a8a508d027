/*
 * Gives the application its icon and its desktop entry name. It also turns the command-line
 * arguments into paths that are added to the main window's input list once the event loop runs.
 */
#include "ui/desktop_integration.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <algorithm>

#include "platform/window_handover.h"

#include "ui/input_list_dialogs.h"
#include "ui/main_window.h"

// Static libraries drop a resource unless something refers to it; this reference
// also registers the icon. It must sit outside any namespace.
static void RegisterApplicationIcon() { Q_INIT_RESOURCE(application_icon); }

namespace tolvane {
namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QIcon BuiltinApplicationIcon() {
  RegisterApplicationIcon();
  QIcon icon;
  // One file for each size, so the icon can pick the picture closest to the size asked for.
  for (int size : kIconSizes) icon.addFile(QStringLiteral(":/application/tolvane_%1.png").arg(size));
  return icon;
}

}  // namespace

// The theme's icon wins; the compiled-in pictures serve only when the theme has none.
QIcon ApplicationIcon() { return QIcon::fromTheme(QStringLiteral("tolvane"), BuiltinApplicationIcon()); }

void ApplyDesktopIdentity() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
  QGuiApplication::setWindowIcon(ApplicationIcon());
}

std::vector<std::string> PathsToOpen(int argc, char** argv) {
  // std::min(argc, 1) skips the program's own name, and an argc of 0 gives an empty range; a
  // nullopt from the vector overload becomes no paths.
  return PathsToOpen(std::vector<std::string>(argv + std::min(argc, 1), argv + argc))
      .value_or(std::vector<std::string>{});
}

void OpenPathsWhenShown(MainWindow& window, std::vector<std::string> paths) {
  if (paths.empty()) return;
  // Queued, so the paths are added only once the event loop runs. The paths are moved into the
  // lambda, but the window is captured by reference and must outlive the call.
  QMetaObject::invokeMethod(
      &window, [&window, paths = std::move(paths)] { AddDroppedPaths(window, paths); },
      Qt::QueuedConnection);
}

}  // namespace tolvane
