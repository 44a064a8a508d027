#include "platform/open_document.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace tolvane {
namespace {

// Owns a posix_spawn file-actions object for the span of one spawn.
class SpawnFileActions {
 public:
  SpawnFileActions() { ready_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnFileActions() {
    if (ready_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnFileActions(const SpawnFileActions&) = delete;
  SpawnFileActions& operator=(const SpawnFileActions&) = delete;

  // The handler talks to nobody: its standard streams go to /dev/null.
  bool Silence() {
    if (!ready_) return false;
    for (int fd : {0, 1, 2}) {
      const int flags = fd == 0 ? O_RDONLY : O_WRONLY;
      if (posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0) != 0) return false;
    }
    return true;
  }
  const posix_spawn_file_actions_t* get() const { return ready_ ? &actions_ : nullptr; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ready_ = false;
};

}  // namespace

bool OpenDocument(const std::string& target) {
  if (target.empty()) return false;
  SpawnFileActions actions;
  actions.Silence();
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), actions.get(), nullptr, argv, environ) != 0) return false;
  // The handler may run for as long as the desktop likes; it is reaped in the
  // background so that it leaves no zombie and the caller never waits.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace tolvane
