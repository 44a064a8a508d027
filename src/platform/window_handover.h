// The hand-over from a second start to the window that runs already: "tolvane FILE..."
// (the desktop's "Open With") passes its files through a local socket beside the
// single-instance lock, and the window adds them. Both ends check that the other is
// the same user, and neither follows a link or uses a socket that is not its own.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvane {

// The socket beside the lock file `lockPath`: "<title>.lock" gives "<title>.socket".
std::string HandoverSocketPath(const std::string& lockPath);

// The path of the file that descriptor `fd` holds open (the guard's lock file); empty
// when it cannot be told.
std::string OpenFilePath(int fd);

// The files that a start "tolvane FILE..." asks to open, absolute (taken from the
// current folder) and normalised; an empty list for a start without parameters;
// nullopt when any parameter is empty or an option, so that a console command is never
// taken for files.
std::optional<std::vector<std::string>> PathsToOpen(const std::vector<std::string>& parameters);

// How long a hand-over may take from either side before it is given up.
inline constexpr std::chrono::milliseconds kHandoverPatience{5000};

// Hands `paths` to the window listening on `socketPath`: true once the window has
// taken them. False, with `reason` set, when the socket or its folder is not this
// user's own, nobody answers, or the answer does not come within `patience`.
bool HandOverPaths(const std::string& socketPath, const std::vector<std::string>& paths,
                   std::string& reason,
                   std::chrono::milliseconds patience = kHandoverPatience);

// The window's end: listens on the socket on a thread of its own and passes the paths
// of every hand-over, as they came, to `receive` (on that thread). Connections from
// other users, messages that are not a hand-over and ones that grow past a few
// megabytes or take longer than the patience are dropped unanswered.
class HandoverListener {
 public:
  using Receiver = std::function<void(std::vector<std::string> paths)>;

  // Null, with `reason` set, when it cannot listen: the folder is not this user's own
  // and closed to others, or `socketPath` holds something that is not this user's
  // socket (a socket of this user left behind by a copy that ended is replaced).
  static std::unique_ptr<HandoverListener> Start(const std::string& socketPath, Receiver receive,
                                                 std::string& reason,
                                                 std::chrono::milliseconds patience = kHandoverPatience);

  // Stops listening and removes the socket, when it is still the one made here.
  ~HandoverListener();
  HandoverListener(const HandoverListener&) = delete;
  HandoverListener& operator=(const HandoverListener&) = delete;

 private:
  HandoverListener(std::string socketPath, int listenFd, int wakeFd[2], Receiver receive,
                   std::chrono::milliseconds patience);
  void Listen();
  void Serve(int connection) const;

  std::string socketPath_;
  int listenFd_;
  int wakeRead_;
  int wakeWrite_;
  unsigned long long socketInode_ = 0;
  Receiver receive_;
  std::chrono::milliseconds patience_;
  std::thread thread_;
};

}  // namespace tolvane
