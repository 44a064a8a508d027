#include "cli/command_line.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/console_output.h"
#include "cli/console_pause.h"
#include "program/exit_codes.h"
#include "cli/help_text.h"
#include "program/product_info.h"
#include "program/stderr_lines.h"
#include "engine/run/conversion_worker.h"

namespace tolvane {
namespace {

// What the lines on standard output are to the command that prints them.
enum class Lines : uint8_t {
  AreTheWork,  // help, version, an error line, a listing: lost lines fail the command
  Report,      // a conversion's: lost lines leave its work done, so its exit code stands
};

// Ends the console's work, saying on standard error when standard output could not be
// written. A reader that has gone ("| head -1") is no news: a command whose lines are
// its work and that did it ends silently as the pipe's signal would end it; one that
// failed, and a conversion, keep the exit code of their work.
CommandLineResult Exit(const ConsoleContext& console, int exitCode, Lines lines) {
  if (std::fflush(console.out) != 0 || std::ferror(console.out)) {
    const int error = FirstWriteError() != 0 ? FirstWriteError() : errno;
    if (error == EPIPE) {
      if (lines == Lines::AreTheWork && exitCode == kExitSuccess) exitCode = ExitCodeForSignal(SIGPIPE);
    } else {
      PrintError(console.err, std::string("cannot write to standard output: ") +
                                  std::strerror(error != 0 ? error : EIO));
      if (lines == Lines::AreTheWork) exitCode = kExitInvalid;
    }
  }
  return {.next = NextStep::Exit, .exitCode = exitCode};
}

void PrintBanner(std::FILE* out) {
  PrintLine(out, ProgramTitle());
  PrintLine(out, NoticeLine());
  PrintLine(out, kMakerWebAddress);
  PrintLine(out, " ");
}

void PrintHelp(const ConsoleContext& console) {
  for (const std::string& line : HelpText(console.programName, console.run.acceptedExtensions))
    PrintLine(console.out, line);
}

}  // namespace

CommandLineResult RunCommandLine(ConsoleContext& console, Parameters parameters,
                                 const TakeGuard& takeGuard) {
  if (parameters.empty()) {
    if (!takeGuard()) return {.next = NextStep::Exit, .exitCode = kExitGuardHeld};
    return {.next = NextStep::StartWindow};
  }
  ResetRunState(console.run, console.programFolder);
  ResetSettings(console.settings, /*consoleFace=*/true);
  console.texts.LoadBuiltinTexts();

  const std::string command = ParameterName(parameters, 0);
  const bool windowCommand = command == "-U" || command == "-T";
  // Help and version win over everything else on the line, wherever they stand.
  if (const std::optional<ConsoleOption> request = FindHelpOrVersion(parameters);
      request && !windowCommand) {
    if (request == ConsoleOption::Help) PrintHelp(console);
    else PrintLine(console.out, VersionText(kBuildNumber));
    return Exit(console, kExitSuccess, Lines::AreTheWork);
  }
  if (windowCommand) {
    if (!takeGuard()) return {.next = NextStep::Exit, .exitCode = kExitGuardHeld};
    if (command == "-U") return {.next = NextStep::ShowUninstallPage};
    return {.next = NextStep::CaptureScreenshots,
            .screenshotFolder = ParameterValue(parameters, 1)};
  }

  const ConsoleOptions options = WalkOptions(parameters, console.settings, console.run);
  for (const std::string& warning : options.warnings) PrintWarning(console.err, warning);
  if (options.Refused()) {
    if (!options.error.empty()) PrintLine(console.out, "Error: " + options.error);
    PrintError(console.err, options.errorReason);
    const int signal = options.pause ? WaitForKey(console.out) : 0;
    return Exit(console, signal != 0 ? ExitCodeForSignal(signal) : kExitInvalid, Lines::AreTheWork);
  }
  // Options without an input leave the work to the windowed face, which reads its own
  // settings file: what the options set here is not kept.
  if (!console.run.consoleFlag) {
    if (!takeGuard()) return {.next = NextStep::Exit, .exitCode = kExitGuardHeld};
    return {.next = NextStep::StartWindow, .optionsWithoutInput = options.inputs.empty()};
  }
  if (options.listImages) {
    if (options.inputs.empty()) {
      PrintError(console.err, "--list needs an input: --list FILE...");
      return Exit(console, kExitInvalid, Lines::AreTheWork);
    }
    return Exit(console, RunConsoleConversion(console, options), Lines::AreTheWork);
  }
  // Console runs take no guard: runs go side by side (xargs -P, make -j), and two runs
  // into one folder never replace each other's files under keep or rename.
  if (!options.quiet) PrintBanner(console.out);
  int exitCode = RunConsoleConversion(console, options);
  // A run that a signal stopped was asked to end: it does not wait for a key too.
  if (options.pause && !IsSignalExitCode(exitCode)) {
    PrintLine(console.out, "Press any key to exit.");
    if (const int signal = WaitForKey(console.out)) exitCode = ExitCodeForSignal(signal);
  }
  return Exit(console, exitCode, options.dryRun ? Lines::AreTheWork : Lines::Report);
}

}  // namespace tolvane
