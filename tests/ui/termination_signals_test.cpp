#include "ui/termination_signals.h"

#include <QCoreApplication>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

TEST(TerminationSignalsTest, TheWindowClosesLikeExitAndSavesItsSettings) {
  for (int signal : {SIGTERM, SIGHUP}) {
    testing::TempDir dir;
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
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envPointers.data()), 0);
    // The window is up once the program catches the signal.
    const bool ready = testing::WaitUntil([&] { return ProcessCatches(pid, signal); });
    EXPECT_TRUE(ready);
    kill(pid, ready ? signal : SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "config/Orvandel/tolvane/config.ini"));
  }
}

}  // namespace
}  // namespace tolvane
