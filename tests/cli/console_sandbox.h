// Runs the built program in a temporary sandbox: its own HOME, configuration, cache and
// runtime folders, and a work folder that is the current directory of every run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tolvane::testing {

struct RunOutcome {
  int exitCode = -1;  // 128 + N for a program that signal N ended
  int signal = 0;     // the signal that ended the program; 0 when it exited
  std::vector<std::string> lines;  // standard output split at line feeds
  std::string output;              // standard output as written
  std::string errors;              // standard error as written
};

class ConsoleSandbox {
 public:
  ConsoleSandbox();

  // The work folder (ending in "/"), the current directory of every run.
  const std::string& work() const { return work_; }
  std::string operator/(const std::string& name) const { return work_ + name; }
  // The folder given as XDG_RUNTIME_DIR, where the single-instance lock lives.
  const std::string& runtime() const { return runtime_; }

  // Writes a file below the work folder, creating its folders.
  void Write(const std::string& name, const std::string& bytes) const;
  // Writes a well-formed icon with one 16×16 image.
  void WriteIcon(const std::string& name) const;

  // Runs the program with `arguments` and standard input /dev/null (or `stdinText`), and
  // waits for it. With `stdoutPath` standard output goes there, not to the outcome:
  // a path ("/dev/full"), "closed" (the program starts without it) or "broken-pipe" (a
  // pipe whose reader has gone).
  RunOutcome Run(const std::vector<std::string>& arguments,
                 const std::string& stdoutPath = {}) const;

  // Starts the program without waiting; its output goes to files read by Finish. When
  // `input` is an open descriptor it becomes standard input, and the program starts a
  // session of its own, away from any terminal the tests run in.
  int Start(const std::vector<std::string>& arguments, int input = -1,
            const std::string& stdoutPath = {}) const;
  RunOutcome Finish(int pid) const;
  std::string OutputSoFar() const;
  std::string ErrorsSoFar() const;

  // The program file that runs (the built one unless a test copies it elsewhere), and
  // "NAME=VALUE" texts added to the environment of every run (replacing the sandbox's
  // own value of NAME).
  std::string program = TOLVANE_BINARY;
  std::vector<std::string> extraEnvironment;
  // What standard input holds, when set; and whether the program starts without
  // standard error.
  std::optional<std::string> stdinText;
  bool stderrClosed = false;
  // Standard output and standard error each go to a pseudo-terminal of their own (which
  // passes the bytes unchanged), read back by Finish, so that the program writes to them
  // as to a terminal.
  bool outputsOnTerminal = false;
  // When set, the path of a terminal that becomes the program's controlling terminal
  // and standard input, in a session of its own: what is typed at the terminal's far
  // end (Ctrl+C included) reaches the program as at a shell.
  std::string controllingTerminal;

 private:
  // Reads what the program writes to its terminals until it has ended; its status.
  int DrainTerminals(int pid, RunOutcome& outcome) const;

  TempDir root_;
  std::string work_;
  std::string runtime_;
  mutable int terminalOut_ = -1;  // the far ends of the output terminals
  mutable int terminalErr_ = -1;
};

// `text` split at line feeds; a last line without one counts too.
std::vector<std::string> SplitLines(const std::string& text);

// Every file below `folder`, relative to it and sorted; folders end in "/", links are
// named, not followed.
std::vector<std::string> TreeOf(const std::string& folder);

}  // namespace tolvane::testing
