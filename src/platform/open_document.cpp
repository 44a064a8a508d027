#include "platform/open_document.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace tolvane {
namespace {

constexpr char kHandler[] = "xdg-open";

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

// The handler's wait status once the reaper has it; shared with the reaper thread,
// which may outlive the caller's wait.
struct HandlerEnd {
  std::mutex lock;
  std::condition_variable ended;
  std::optional<int> status;
};

std::string EndReason(int status) {
  if (WIFEXITED(status))
    return std::string(kHandler) + " ended with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return std::string(kHandler) + " was ended by signal " + std::to_string(WTERMSIG(status));
  return std::string(kHandler) + " ended abnormally";
}

}  // namespace

DocumentOpening OpenDocument(const std::string& target, std::chrono::milliseconds patience) {
  if (target.empty()) return {.opened = false, .reason = "nothing to open"};
  SpawnFileActions actions;
  actions.Silence();
  std::string program = kHandler;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, program.c_str(), actions.get(), nullptr, argv, environ))
    return {.opened = false, .reason = std::string(kHandler) + ": " + std::strerror(error)};

  // The reaper waits for the handler however long it runs, so that it leaves no zombie;
  // the caller waits for it only up to `patience`.
  auto end = std::make_shared<HandlerEnd>();
  std::thread([child, end] {
    int status = 0;
    pid_t reaped;
    do {
      reaped = waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    const std::lock_guard<std::mutex> guard(end->lock);
    // A child that cannot be waited for has been reaped elsewhere; its fate is unknown.
    end->status = reaped == child ? status : 0;
    end->ended.notify_all();
  }).detach();

  std::unique_lock<std::mutex> guard(end->lock);
  if (!end->ended.wait_for(guard, patience, [&] { return end->status.has_value(); }))
    return {.opened = true, .reason = {}};
  const int status = *end->status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {.opened = true, .reason = {}};
  return {.opened = false, .reason = EndReason(status)};
}

}  // namespace tolvane
