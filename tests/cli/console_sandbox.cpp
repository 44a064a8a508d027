/*
 * Starts the program with posix_spawn in an environment built from scratch, with HOME and the XDG
 * folders pointing into a temporary root. Its standard streams are wired to files, /dev/null, a
 * closed descriptor, a pipe with no reader, a given descriptor or terminal, or pseudo-terminals.
 * Start keeps nothing about a run except the far ends of any output terminals. Finish then either
 * drains those terminals while polling for the child's end, or waits and reads the stdout and
 * stderr files in the root. Run is Start followed by Finish.
 */
#include "console_sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/icon_writer.h"

namespace tolvane::testing {
namespace {

std::string MakeFolder(const std::string& path) {
  std::filesystem::create_directories(path);
  // Owner-only access, which the XDG base directory rules ask of the runtime folder; the other
  // folders get the same.
  chmod(path.c_str(), 0700);
  return path;
}

// A new pseudo-terminal whose near end passes bytes unchanged (no CR before LF): its far
// end, and the near end in `near`.
int OpenRawTerminal(int& near) {
  // O_NOCTTY keeps the test process from taking the terminal as its own controlling terminal.
  const int far = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The far end must be granted and unlocked before its near end can be opened.
  if (far < 0 || grantpt(far) != 0 || unlockpt(far) != 0) throw std::runtime_error("no terminal");
  near = open(ptsname(far), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes{};
  if (near < 0 || tcgetattr(near, &modes) != 0) throw std::runtime_error("no terminal");
  // Clearing OPOST turns off output processing, so a program's "\n" arrives as "\n" and not
  // "\r\n".
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(near, TCSANOW, &modes);
  return far;
}

}  // namespace

ConsoleSandbox::ConsoleSandbox() {
  // The returned paths are dropped here; only runtime_ and work_ are kept for later use.
  for (const char* folder : {"home/", "config/", "cache/"}) MakeFolder(root_ / folder);
  runtime_ = MakeFolder(root_ / "runtime/");
  work_ = MakeFolder(root_ / "work/");
}

void ConsoleSandbox::Write(const std::string& name, const std::string& bytes) const {
  WriteFile(work_ + name, bytes);
}

void ConsoleSandbox::WriteIcon(const std::string& name) const { Write(name, IconOf({{}})); }

int ConsoleSandbox::Start(const std::vector<std::string>& arguments, int input,
                          const std::string& stdoutPath) const {
  // Nothing from the test's own environment passes through except the sanitizer options below, so
  // a user's HOME or PATH cannot leak into a run.
  std::vector<std::string> environment = {
      "HOME=" + root_ / "home", "XDG_CONFIG_HOME=" + root_ / "config",
      "XDG_CACHE_HOME=" + root_ / "cache", "XDG_RUNTIME_DIR=" + runtime_,
      "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  // A sanitizer build's program reads the suppressions the test run was given.
  for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  for (const std::string& variable : extraEnvironment) {
    // The name keeps its "=", so "HOME=/x" removes only entries that begin with "HOME=", not ones
    // like "HOMEPATH=".
    const std::string name = variable.substr(0, variable.find('=') + 1);
    // Later entries in extraEnvironment therefore replace earlier ones as well as the sandbox's
    // own value.
    std::erase_if(environment, [&](const std::string& set) { return set.starts_with(name); });
    environment.push_back(variable);
  }
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> argvPointers, envPointers;
  // These pointers point into the strings in argv and environment, which must stay unchanged until
  // posix_spawn returns.
  for (std::string& text : argv) argvPointers.push_back(text.data());
  for (std::string& text : environment) envPointers.push_back(text.data());
  argvPointers.push_back(nullptr);
  envPointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Written only when stdinText is set; it is read only in the last branch, where neither a
  // terminal nor a descriptor is given.
  const std::string inPath = root_ / "stdin";
  if (stdinText) WriteFile(inPath, *stdinText);
  if (!controllingTerminal.empty()) {
    // Opened by the leader of a new session, the terminal becomes its controlling one.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, controllingTerminal.c_str(), O_RDWR, 0);
  } else if (input >= 0) {
    // A session of its own keeps the child away from any terminal the tests run in, even though
    // its input is a descriptor.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO,
                                     stdinText ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
  }
  const std::string outPath = root_ / "stdout", errPath = root_ / "stderr";
  // Removed so that a run whose output goes elsewhere leaves no earlier run's text for OutputSoFar
  // or Finish to read.
  std::filesystem::remove(outPath);
  // Emptied for every run, so ErrorsSoFar and Finish show only this run, even when stderr is
  // closed or goes to a terminal.
  WriteFile(errPath, "");
  int pipeEnds[2] = {-1, -1};
  int nearOut = -1, nearErr = -1;
  if (outputsOnTerminal) {
    // The far ends are kept in members for Finish, so each terminal run must be finished before
    // the next one is started.
    terminalOut_ = OpenRawTerminal(nearOut);
    terminalErr_ = OpenRawTerminal(nearErr);
    posix_spawn_file_actions_adddup2(&actions, nearOut, STDOUT_FILENO);
  } else if (stdoutPath == "closed") {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else if (stdoutPath == "broken-pipe") {
    // The read end is closed at once, so the child's first write to standard output meets a pipe
    // with no reader.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    close(pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  } else {
    // Truncates an existing file; for example "/dev/full" makes every write fail.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     stdoutPath.empty() ? outPath.c_str() : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (outputsOnTerminal)
    posix_spawn_file_actions_adddup2(&actions, nearErr, STDERR_FILENO);
  else if (stderrClosed)
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A glibc extension; every run starts in the work folder, so relative arguments such as
  // "in/a.ico" resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
  pid_t pid = -1;
  // argv[0] is used as a path with no PATH search, and the result is an error number, not -1 with
  // errno.
  const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes,
                                 argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child holds its own copies of these descriptors, so the parent closes its copies; only the
  // child keeps the pipe and terminals.
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
  for (const int near : {nearOut, nearErr})
    if (near >= 0) close(near);
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Each pass reaps the child without blocking and reads up to 4096 bytes from each terminal that
// has data. The loop ends on the first pass after the child's end that reads nothing.
int ConsoleSandbox::DrainTerminals(int pid, RunOutcome& outcome) const {
  int status = 0;
  bool ended = false;
  std::string* into[2] = {&outcome.output, &outcome.errors};
  int terminals[2] = {terminalOut_, terminalErr_};
  while (true) {
    // WNOHANG keeps reading going while the child runs; once reaped, the status is kept and never
    // asked for again.
    if (!ended) ended = waitpid(pid, &status, WNOHANG) == pid;
    pollfd ready[2] = {{terminals[0], POLLIN, 0}, {terminals[1], POLLIN, 0}};
    // Waits up to 20 ms while the child runs; after its end, only checks what is already there.
    poll(ready, 2, ended ? 0 : 20);
    bool read = false;
    for (int i = 0; i < 2; ++i) {
      // A terminal that shows only a hang-up and no data adds nothing to this pass.
      if ((ready[i].revents & POLLIN) == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(terminals[i], buffer, sizeof buffer);
      if (got > 0) into[i]->append(buffer, static_cast<size_t>(got)), read = true;
    }
    // Once the program has ended, what it wrote is all there to read.
    if (ended && !read) break;
  }
  // Resetting the members makes the next Finish read files, unless a new terminal run has been
  // started.
  for (int& terminal : terminals) close(terminal);
  terminalOut_ = terminalErr_ = -1;
  return status;
}

RunOutcome ConsoleSandbox::Finish(int pid) const {
  RunOutcome outcome;
  int status = 0;
  // A far end that is still set marks a run started with outputsOnTerminal.
  if (terminalOut_ >= 0) {
    status = DrainTerminals(pid, outcome);
  } else {
    // Retries until waitpid reports the child's end, for example after an interrupted call.
    while (waitpid(pid, &status, 0) < 0) {
    }
    outcome.output = ReadFile(root_ / "stdout");
    outcome.errors = ReadFile(root_ / "stderr");
  }
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // A program ended by signal 13 gets 141, as a shell reports it.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.lines = SplitLines(outcome.output);
  return outcome;
}

// Useful while a started program still runs; it stays empty for runs whose output goes to a
// terminal or another path.
std::string ConsoleSandbox::OutputSoFar() const { return ReadFile(root_ / "stdout"); }

std::string ConsoleSandbox::ErrorsSoFar() const { return ReadFile(root_ / "stderr"); }

RunOutcome ConsoleSandbox::Run(const std::vector<std::string>& arguments,
                               const std::string& stdoutPath) const {
  // Input -1 means standard input is stdinText or /dev/null, unless controllingTerminal is set.
  return Finish(Start(arguments, -1, stdoutPath));
}

// For example, "a\n\nb" gives {"a", "", "b"}, "a\n" gives {"a"}, and "" gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> TreeOf(const std::string& folder) {
  std::vector<std::string> tree;
  // The error_code overload makes a missing folder give an empty list instead of an exception.
  std::error_code error;
  // With the trailing "/", substr drops the prefix and the slash; in "w/", the entry "w/in/sub"
  // becomes "in/sub/".
  const std::string base = folder.ends_with('/') ? folder : folder + "/";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base, error)) {
    // Links are named as they stand, not where they lead.
    std::string name = entry.path().string().substr(base.size());
    // is_directory follows links, so the is_symlink check keeps a link to a folder without the
    // "/".
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    tree.push_back(name);
  }
  // Iteration order is unspecified, so sorting lets two snapshots of one folder compare equal.
  std::ranges::sort(tree);
  return tree;
}

}  // namespace tolvane::testing
