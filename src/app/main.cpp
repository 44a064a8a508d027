// Program entry: the process-wide state, the libraries, the single-instance guard and
// the hand-over to the console face, which either does the work or passes it on to the
// windowed face.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/product_info.h"
#include "engine/conversion_run.h"
#include "engine/image_libraries.h"
#include "online/uninstall_page.h"
#include "platform/allocator_tuning.h"
#include "platform/instance_guard.h"
#include "platform/program_folder.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/windowed_face.h"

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
  if (guard.status() == InstanceGuard::Status::HeldElsewhere)
    std::fprintf(stderr, "%s is already running.\n", title.c_str());
  else
    std::fprintf(stderr, "%s: the single-instance lock %s cannot be taken.\n", title.c_str(),
                 guard.path().empty() ? "folder" : guard.path().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with EFBIG for that one file instead of the
  // signal ending the whole process.
  std::signal(SIGXFSZ, SIG_IGN);
  TuneAllocatorForImages();
  Settings settings;
  ConversionRun run;
  LanguageTable texts;

  InitialiseImageLibraries();

  const InstanceGuard guard = InstanceGuard::Acquire(ProgramTitle());
  if (guard.status() != InstanceGuard::Status::Held) {
    ReportGuard(guard);
    return kExitGuardHeld;
  }
  settings.instanceGuard = guard.descriptor();

  const std::vector<std::string> parameters(argv + 1, argv + argc);
  ConsoleContext console{.settings = settings,
                         .run = run,
                         .texts = texts,
                         .out = stdout,
                         .currentFolder = CurrentFolder(),
                         .programFolder = ProgramFolder(),
                         .programName = ProgramName()};
  const CommandLineResult result = RunCommandLine(console, parameters);
  switch (result.next) {
    case NextStep::Exit:
      return result.exitCode;
    case NextStep::StartWindow:
      return RunWindowedFace(argc, argv, settings, run, texts);
    case NextStep::CaptureScreenshots:
      return RunScreenshotMode(argc, argv, settings, run, texts, result.screenshotFolder);
    case NextStep::ShowUninstallPage:
      return RunUninstallPage(argc, argv, settings, run, texts);
  }
  return kExitSuccess;
}
