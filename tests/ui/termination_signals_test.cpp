#include "ui/termination_signals.h"

#include <QCoreApplication>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tolvane {
namespace {

bool Caught(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

TEST(TerminationSignalsTest, SignalsArriveThroughTheEventLoopWhileTheWatchLives) {
  testing::EnsureGuiApplication();
  for (int signal : {SIGTERM, SIGHUP}) {
    int calls = 0;
    {
      const TerminationSignals watch([&calls] { ++calls; });
      ASSERT_TRUE(watch.Active());
      EXPECT_FALSE(TerminationSignals([] {}).Active());  // one watch at a time
      raise(signal);
      EXPECT_TRUE(testing::WaitUntil([&] { return calls == 1; }));
    }
    EXPECT_FALSE(Caught(signal));
  }
}

// Whether the process has a handler for `signal`, as /proc tells.
bool ProcessCatches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Whether `signal` is blocked in the process's main thread, as /proc tells.
bool ProcessBlocks(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigBlk:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Starts the window in a home of its own below `dir`; its process id.
pid_t StartWindow(const testing::TempDir& dir) {
  for (const char* folder : {"home", "config", "runtime"}) {
    std::filesystem::create_directories(dir / folder);
    std::filesystem::permissions(dir / folder, std::filesystem::perms::owner_all);
  }
  const std::vector<std::string> environment = {
      "HOME=" + dir / "home", "XDG_CONFIG_HOME=" + dir / "config", "XDG_RUNTIME_DIR=" + dir / "runtime",
      "QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  std::vector<char*> envPointers;
  for (const std::string& entry : environment) envPointers.push_back(const_cast<char*>(entry.c_str()));
  envPointers.push_back(nullptr);
  std::string program = TOLVANE_BINARY;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envPointers.data()), 0);
  return pid;
}

// Sends `signal` once `ready` holds for the window's process, and expects the window to
// close the way Exit does: exit code 0 and the settings saved.
void ExpectClosedLikeExit(int signal, const std::function<bool(pid_t)>& ready) {
  testing::TempDir dir;
  const pid_t pid = StartWindow(dir);
  ASSERT_GT(pid, 0);
  const bool isReady = testing::WaitUntil([&] { return ready(pid); });
  EXPECT_TRUE(isReady);
  kill(pid, isReady ? signal : SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "config/Orvandel/tolvane/config.ini"));
}

TEST(TerminationSignalsTest, TheWindowClosesLikeExitAndSavesItsSettings) {
  // The window is up once the program catches the signal.
  for (int signal : {SIGTERM, SIGHUP})
    ExpectClosedLikeExit(signal, [signal](pid_t pid) { return ProcessCatches(pid, signal); });
}

TEST(TerminationSignalsTest, ASignalWhileTheWindowStartsWaitsForIt) {
  // Sent as soon as the program holds it, long before the window is up.
  ExpectClosedLikeExit(SIGTERM, [](pid_t pid) { return ProcessBlocks(pid, SIGTERM); });
}

}  // namespace
}  // namespace tolvane
