// Program entry: the process-wide state, the single-instance guard and the hand-over to
// the console face, which either does the work or passes it on to the windowed face in
// the window module. The image and drawing libraries load when first used (DevIL with
// its first save), so that a console run starts as quickly as FreeImage allows.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/window_module_loader.h"
#include "cli/command_line.h"
#include "program/exit_codes.h"
#include "program/product_info.h"
#include "program/stderr_lines.h"
#include "engine/run/conversion_run.h"
#include "engine/core/library_messages.h"
#include "platform/allocator_tuning.h"
#include "platform/data_folders.h"
#include "platform/instance_guard.h"
#include "platform/lock_holder.h"
#include "platform/program_folder.h"
#include "platform/signal_receiver.h"
#include "platform/standard_streams.h"
#include "platform/window_handover.h"
#include "settings/settings.h"
#include "text/language_table.h"

namespace {

using namespace tolvane;

std::string CurrentFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (error) return {};
  if (!folder.ends_with('/')) folder.push_back('/');
  return folder;
}

// One line on standard error when the guard is not ours.
void ReportGuard(const InstanceGuard& guard) {
  const std::string title = ProgramTitle();
  if (guard.status() == InstanceGuard::Status::HeldElsewhere) {
    const std::string holder = DescribeLockHolder(guard.path());
    PrintError(stderr, title + " is already running: " +
                           (holder.empty() ? "another process" : holder) + " holds its lock " +
                           ShownName(Stream::Err, guard.path(), kLongestName));
  } else {
    std::fprintf(stderr, "%s cannot start: no single-instance lock can be had: %s.\n",
                 title.c_str(), ShownName(Stream::Err, guard.reason(), kLongestName).c_str());
  }
}

// A second start of the window ("tolvane" or "tolvane FILE...") hands its files to the
// window that runs, which comes to the front; true when the window took them.
bool HandOverToWindow(const InstanceGuard& guard, const std::vector<std::string>& parameters) {
  if (guard.status() != InstanceGuard::Status::HeldElsewhere) return false;
  const std::optional<std::vector<std::string>> paths = PathsToOpen(parameters);
  std::string reason;
  return paths && HandOverPaths(HandoverSocketPath(guard.path()), *paths, reason);
}

// The folder that the screenshot mode writes into: the one typed, else the program's
// folder in the build tree. An installed program's folder belongs to the system, so
// there the pictures go to the current folder.
std::string ScreenshotFolder(const std::string& typed, const std::string& programFolder,
                             const std::string& currentFolder) {
  if (!typed.empty() || ProgramDataFolder(programFolder) == programFolder) return typed;
  return currentFolder;
}

// SIGINT, SIGTERM and SIGHUP wait from the program's first instruction, so that one
// that comes before a console run is ready still stops it at its first safe point
// (StopSignals takes the pending signal). The window keeps SIGTERM and SIGHUP waiting
// until it takes them as an event (TerminationSignals), so that one that comes while it
// starts still closes it the way Exit does. Every other path gives them back their
// default action before it goes on; one that came meanwhile then takes effect.
void HoldStopSignals(int how, std::initializer_list<int> numbers = {SIGINT, SIGTERM, SIGHUP}) {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : numbers) sigaddset(&signals, number);
  pthread_sigmask(how, &signals, nullptr);
}

// A code of a run that a signal ended (130 after SIGINT, 141 after a reader of standard
// output went) ends the process by that signal, its clean-up done, as shells expect
// of it; every other code is returned.
int EndWith(int exitCode) {
  if (!IsSignalExitCode(exitCode)) return exitCode;
  std::fflush(stdout);
  std::fflush(stderr);
  RaiseWithDefaultAction(exitCode - 128);
  return exitCode;
}

// True when the environment names no display and no window system plugin that needs
// none: a console over ssh, a service. (A display that is named but does not answer is
// found by the window module.)
bool NoDisplayNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(variable); value && *value) return false;
  return true;
}

// Held before any library's initialisers run, which take most of the time to main().
void HoldStopSignalsAtStart(int, char**, char**) { HoldStopSignals(SIG_BLOCK); }
[[gnu::section(".preinit_array"), gnu::used]] constexpr auto kHoldStopSignalsAtStart =
    &HoldStopSignalsAtStart;

}  // namespace

int main(int argc, char** argv) {
  PrepareStandardStreams();
  NoteTerminalStreams();
  // Past a file-size limit a write fails with EFBIG for that one file instead of the
  // signal ending the whole process.
  std::signal(SIGXFSZ, SIG_IGN);
  TuneAllocatorForImages();
  // What FreeImage and libtiff say goes to the file it concerns, never to the terminal.
  InstallLibraryMessageHandlers();
  Settings settings;
  ConversionRun run;
  LanguageTable texts;

  const std::vector<std::string> parameters(argv + 1, argv + argc);
  ConsoleContext console{.settings = settings,
                         .run = run,
                         .texts = texts,
                         .out = stdout,
                         .currentFolder = CurrentFolder(),
                         .programFolder = ProgramFolder(),
                         .programName = ProgramName()};
  // Only the windows take the guard: console work goes side by side with the window
  // and with other console runs.
  std::optional<InstanceGuard> guard;
  bool handedOver = false;
  const auto takeGuard = [&guard, &settings, &parameters, &handedOver] {
    guard.emplace(InstanceGuard::Acquire(ProgramTitle()));
    if (guard->status() != InstanceGuard::Status::Held) {
      handedOver = HandOverToWindow(*guard, parameters);
      if (!handedOver) ReportGuard(*guard);
      return false;
    }
    settings.instanceGuard = guard->descriptor();
    return true;
  };
  const CommandLineResult result = RunCommandLine(console, parameters, takeGuard);
  if (result.next == NextStep::StartWindow && !handedOver) HoldStopSignals(SIG_UNBLOCK, {SIGINT});
  else HoldStopSignals(SIG_UNBLOCK);
  if (handedOver) return kExitSuccess;
  if (result.next == NextStep::Exit) return EndWith(result.exitCode);
  // Options that name no input open the window; without any display that cannot be, and
  // the missing input is what the user needs to hear of.
  if (result.optionsWithoutInput && NoDisplayNamed()) {
    HoldStopSignals(SIG_UNBLOCK);
    PrintError(stderr, "no input: the options name nothing to convert; give the input with -i FILE"
                       " (\"" + console.programName + " --help\" lists the options)");
    return kExitInvalid;
  }

  const WindowEntries* window = LoadWindowModule(console.programFolder);
  if (!window) {
    HoldStopSignals(SIG_UNBLOCK);
    return kExitInvalid;
  }
  switch (result.next) {
    case NextStep::Exit:
      break;
    case NextStep::StartWindow:
      return window->RunWindowedFace(argc, argv, settings, run, texts);
    case NextStep::CaptureScreenshots:
      return window->RunScreenshotMode(
          argc, argv, settings, run, texts,
          ScreenshotFolder(result.screenshotFolder, console.programFolder, console.currentFolder));
    case NextStep::ShowUninstallPage:
      return window->RunUninstallPage(argc, argv, settings, run, texts);
  }
  return kExitSuccess;
}
