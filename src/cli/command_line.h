// The console face's front door: decides from the command line whether the console
// does the work (a one-shot command, a conversion run, a syntax error) or the windowed
// face starts.
#pragma once

#include <functional>
#include <string>

#include "cli/console_run.h"
#include "cli/option_walk.h"

namespace tolvane {

// What program start does after the console face has looked at the command line.
enum class NextStep {
  Exit,                // the console face is done: end with `exitCode`
  StartWindow,         // no parameters, or options without an input
  CaptureScreenshots,  // "-T": screenshot mode of the main window, into `screenshotFolder`
  ShowUninstallPage,   // "-U": the uninstall window
};

struct CommandLineResult {
  NextStep next = NextStep::Exit;
  int exitCode = 0;
  std::string screenshotFolder{};  // the value of the second parameter, as typed
  // The window is to start for options that name no input: where no window can open,
  // the missing input is the news.
  bool optionsWithoutInput = false;
};

// Takes the single-instance guard; false, after saying why on standard error, when
// another copy holds it or no lock can be had.
using TakeGuard = std::function<bool()>;

// Looks at the parameters (the program's own path not among them). With parameters it
// first gives the run state and every setting the console face's defaults and builds
// the text table. The first parameter may be one of the windowed commands "-t" and
// "-u"; help and version ("-h", "-?", "-v" and their long forms) win wherever they
// stand and answer without the guard, even while another copy runs. Then the options
// are applied from left to right; a refused option (kExitInvalid), a conversion,
// "--list" and a dry run take no guard, so that runs go side by side; only the windows
// take it first (kExitGuardHeld when they cannot). Output goes to `console.out`,
// warnings and reasons to `console.err`. When `console.out` cannot be written, the exit
// code is kExitInvalid for what prints its work there (help, version, an error, a
// listing, a dry run), while a conversion keeps the exit code of its work; a reader
// that has gone ends the former, when it did its work, as SIGPIPE would
// (ExitCodeForSignal), silently.
CommandLineResult RunCommandLine(ConsoleContext& console, Parameters parameters,
                                 const TakeGuard& takeGuard);

}  // namespace tolvane
