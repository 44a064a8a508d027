// The exit codes of the program.
#pragma once

namespace tolvane {

// Every imported file was converted, a one-shot command ran, or the windowed face ended.
inline constexpr int kExitSuccess = 0;
// A console run converted fewer files than it imported, or found nothing to import.
inline constexpr int kExitIncomplete = 1;
// A syntax error, an unusable profile, or a check of the run that failed.
inline constexpr int kExitInvalid = 2;
// Another copy of the program holds the single-instance guard, or the guard could not
// be taken.
inline constexpr int kExitGuardHeld = 3;
// A console run that SIGINT, SIGTERM or SIGHUP stopped, or a pause that a signal ended,
// ends as shells expect of a program that a signal ended: 130, 143, 129, ...
inline constexpr int ExitCodeForSignal(int signal) { return 128 + signal; }
inline constexpr bool IsSignalExitCode(int exitCode) { return exitCode > 128; }

}  // namespace tolvane
