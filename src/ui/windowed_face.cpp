/*
 * Runs the windowed face from start to shutdown, and the screenshot mode. CheckDisplay runs before
 * any QApplication is built. RunWindowedFace then loads the settings, texts and theme, builds the
 * main window on ProgramServices, hooks termination, second launches and update checks onto it,
 * and enters the event loop. After the loop, the window and services are still alive, so the
 * window state can be recorded and a failed save reported in a message box.
 */
#include "ui/windowed_face.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "program/exit_codes.h"
#include "program/product_info.h"
#include "program/stderr_lines.h"
#include "engine/run/conversion_worker.h"
#include "ui/online/periodic_update_check.h"
#include "platform/program_folder.h"
#include "settings/settings_file.h"
#include "ui/app_data_folder.h"
#include "ui/desktop_integration.h"
#include "ui/display_connection.h"
#include "ui/main_window.h"
#include "ui/screenshot_mode.h"
#include "ui/second_launch.h"
#include "ui/settings_saving.h"
#include "ui/termination_signals.h"
#include "ui/theme_manager.h"
#include "ui/window_services.h"

namespace tolvane {
namespace {

std::optional<DisplaySize> PrimaryDisplaySize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt reports no primary screen, so the settings loader gets no display size.
  if (!screen) return std::nullopt;
  const QRect area = screen->geometry();
  return DisplaySize{area.width(), area.height()};
}

}  // namespace

bool CheckDisplay() {
  const std::string unanswered = UnansweredDisplay();
  if (unanswered.empty()) return true;
  // Without a display Qt would abort; say what to do instead.
  const std::string stale =
      unanswered == "none" ? "" : " (" + EscapeForTerminal(unanswered) + " does not answer)";
  std::fprintf(stderr, "%s needs a display to open its window%s; \"%s --help\" lists the console options.\n",
               ProgramTitle().c_str(), stale.c_str(), ProgramName().c_str());
  return false;
}

int RunWindowedFace(int& argc, char** argv, Settings& settings, ConversionRun& run,
                    LanguageTable& texts) {
  if (!CheckDisplay()) return kExitInvalid;
  // Built only after CheckDisplay has passed. PrimaryDisplaySize below needs this application
  // object to exist.
  QApplication application(argc, argv);
  ApplyDesktopIdentity();
  ResetRunState(run, ProgramFolder());
  run.mode = RunMode::Normal;

  settings.settingsFilePath = AppDataFolder("Orvandel", "tolvane");
  // An empty folder leaves the path empty; otherwise "config.ini" is joined without adding a
  // separator.
  if (!settings.settingsFilePath.empty()) settings.settingsFilePath += "config.ini";
  LoadSettingsFile(settings, PrimaryDisplaySize());
  texts.LoadBuiltinTexts();

  ThemeImages images = LoadBuiltinImages();
  const ThemeList themes = ScanThemes(run.programFolder);
  LoadTheme(images, settings, themes, run.programFolder);

  // Declared before the window, so it is destroyed after it; the window keeps a reference into it.
  ProgramServices services;
  MainWindow window(settings, run, texts, images, services.services());
  // A session that ends closes the window as Exit does: a running worker stops at its
  // next safe point, open dialogs end with the event loop, and the settings are saved
  // below like after any other exit.
  const TerminationSignals termination([&window, &run] {
    RequestCancel(run);
    window.close();
    QCoreApplication::exit(0);
  });
  window.FinishStartUp();
  // A second start hands its files over through a socket beside the lock.
  const SecondLaunchReceiver secondLaunches(window,
                                            HandoverSocketPath(OpenFilePath(settings.instanceGuard)));
  StartPeriodicUpdateCheck(window);
  OpenPathsWhenShown(window, PathsToOpen(argc, argv));
  // Returns once the loop exits. Its code is dropped, so the function always returns kExitSuccess.
  QApplication::exec();

  window.RecordWindowState();
  // A history size of 0 empties the recent output folders before they are written to the file.
  if (settings.outFoldersHistory == 0) settings.recentOutFolders.clear();
  SaveSettingsOrWarn(settings, services.services().messages, texts);
  return kExitSuccess;
}

int RunScreenshotMode(int& argc, char** argv, Settings& settings, ConversionRun& run,
                      LanguageTable& texts, const std::string& folder) {
  // Set before QApplication is built, because the platform is chosen at construction. The last
  // argument 1 replaces any value already set.
  if (!UnansweredDisplay().empty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  ApplyDesktopIdentity();
  return CaptureScreenshots(settings, run, texts, folder) ? kExitSuccess : kExitInvalid;
}

}  // namespace tolvane
