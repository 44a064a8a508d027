#include "platform/window_handover.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/unique_fd.h"

namespace tolvane {
namespace {

using Clock = std::chrono::steady_clock;

// What a hand-over starts with; the paths follow, each ended by a zero byte.
constexpr std::string_view kGreeting{"tolvane-open 1\0", 15};
constexpr char kTaken = 1;  // the window's answer
constexpr size_t kMostBytes = 16 << 20;
constexpr std::string_view kLockEnding = ".lock";

std::string SystemReason(int error) { return std::strerror(error); }

// The folder of `socketPath`, opened (not through a link), when it may hold the socket:
// a real folder of this user that nobody else may enter, as the lock's folder must be.
// An invalid descriptor, with `reason` set, when it may not.
UniqueFd OpenSocketFolder(const std::string& socketPath, std::string& reason) {
  reason.clear();
  const std::string folder = std::filesystem::path(socketPath).parent_path().string();
  UniqueFd opened(open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (opened.get() < 0 || fstat(opened.get(), &info) != 0) {
    reason = errno == ENOTDIR || errno == ELOOP ? folder + " is not a folder" : folder + ": " + SystemReason(errno);
    return UniqueFd();
  }
  if (info.st_uid != geteuid()) reason = folder + " belongs to another user";
  else if ((info.st_mode & 077) != 0) reason = folder + " is open to other users";
  return reason.empty() ? std::move(opened) : UniqueFd();
}

// The address of `socketPath`: the path itself when it fits a socket address; else, for
// a long runtime folder, the same file reached through `folder` (its folder's open
// descriptor) as "/proc/self/fd/N/NAME", which the kernel resolves to the same place.
bool FillAddress(const std::string& socketPath, int folder, sockaddr_un& address, std::string& reason) {
  address = {};
  address.sun_family = AF_UNIX;
  std::string reached = socketPath;
  if (reached.size() >= sizeof address.sun_path)
    reached = "/proc/self/fd/" + std::to_string(folder) + "/" +
              std::filesystem::path(socketPath).filename().string();
  if (socketPath.empty() || reached.size() >= sizeof address.sun_path) {
    reason = "the socket path " + socketPath + " is empty or too long";
    return false;
  }
  std::memcpy(address.sun_path, reached.c_str(), reached.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out or the wait
// failed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{.fd = fd, .events = events, .revents = 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Everything the peer sends until it closes its side; nullopt when that is more than
// kMostBytes or does not end by `deadline`.
std::optional<std::string> ReceiveAll(int fd, Clock::time_point deadline) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    if (!WaitFor(fd, POLLIN, deadline)) return std::nullopt;
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(got) > kMostBytes) return std::nullopt;
    bytes.append(chunk, static_cast<size_t>(got));
  }
}

// The paths of a hand-over message; nullopt for anything else.
std::optional<std::vector<std::string>> ReadMessage(std::string_view message) {
  if (!message.starts_with(kGreeting)) return std::nullopt;
  message.remove_prefix(kGreeting.size());
  if (!message.empty() && message.back() != '\0') return std::nullopt;
  std::vector<std::string> paths;
  while (!message.empty()) {
    const size_t end = message.find('\0');
    if (end > 0) paths.emplace_back(message.substr(0, end));
    message.remove_prefix(end + 1);
  }
  return paths;
}

}  // namespace

std::string HandoverSocketPath(const std::string& lockPath) {
  if (!lockPath.ends_with(kLockEnding)) return {};
  return lockPath.substr(0, lockPath.size() - kLockEnding.size()) + ".socket";
}

std::string OpenFilePath(int fd) {
  if (fd < 0) return {};
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? std::string() : path.string();
}

std::optional<std::vector<std::string>> PathsToOpen(const std::vector<std::string>& parameters) {
  std::vector<std::string> paths;
  for (const std::string& parameter : parameters) {
    if (parameter.empty() || parameter.starts_with('-')) return std::nullopt;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(parameter, error);
    if (error) return std::nullopt;
    paths.push_back(path.lexically_normal().string());
  }
  return paths;
}

bool HandOverPaths(const std::string& socketPath, const std::vector<std::string>& paths,
                   std::string& reason, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  const UniqueFd folder = OpenSocketFolder(socketPath, reason);
  if (folder.get() < 0) return false;
  struct stat info {};
  if (lstat(socketPath.c_str(), &info) != 0) {
    reason = socketPath + ": " + SystemReason(errno);
    return false;
  }
  if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
    reason = socketPath + " is not a socket of this user";
    return false;
  }
  sockaddr_un address;
  if (!FillAddress(socketPath, folder.get(), address, reason)) return false;
  const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) {
    reason = "socket: " + SystemReason(errno);
    return false;
  }
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      !(errno == EINPROGRESS && WaitFor(socket.get(), POLLOUT, deadline))) {
    reason = "nobody answers on " + socketPath;
    return false;
  }
  if (!PeerIsThisUser(socket.get())) {
    reason = socketPath + " is answered by another user";
    return false;
  }
  std::string message(kGreeting);
  for (const std::string& path : paths) {
    message += path;
    message.push_back('\0');
  }
  char answer = 0;
  const bool answered = SendAll(socket.get(), message, deadline) &&
                        shutdown(socket.get(), SHUT_WR) == 0 &&
                        WaitFor(socket.get(), POLLIN, deadline) &&
                        recv(socket.get(), &answer, 1, 0) == 1 && answer == kTaken;
  if (!answered) reason = "the window did not take the files in time";
  return answered;
}

std::unique_ptr<HandoverListener> HandoverListener::Start(const std::string& socketPath,
                                                          Receiver receive, std::string& reason,
                                                          std::chrono::milliseconds patience) {
  const UniqueFd folder = OpenSocketFolder(socketPath, reason);
  if (folder.get() < 0) return nullptr;
  sockaddr_un address;
  if (!FillAddress(socketPath, folder.get(), address, reason)) return nullptr;
  // What is in the way may be replaced only when it is our own socket: the copy that
  // made it has ended, since we hold the single-instance lock.
  struct stat info {};
  if (lstat(socketPath.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
      reason = socketPath + " exists and is not a socket of this user";
      return nullptr;
    }
    unlink(socketPath.c_str());
  }
  UniqueFd listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listening.get() < 0 ||
      bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(socketPath.c_str(), 0600) != 0 || listen(listening.get(), 8) != 0) {
    reason = "cannot listen on " + socketPath + ": " + SystemReason(errno);
    return nullptr;
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    reason = "pipe: " + SystemReason(errno);
    unlink(socketPath.c_str());
    return nullptr;
  }
  std::unique_ptr<HandoverListener> listener(
      new HandoverListener(socketPath, listening.release(), wake, std::move(receive), patience));
  if (lstat(socketPath.c_str(), &info) == 0) listener->socketInode_ = info.st_ino;
  listener->thread_ = std::thread([raw = listener.get()] { raw->Listen(); });
  return listener;
}

HandoverListener::HandoverListener(std::string socketPath, int listenFd, int wakeFd[2],
                                   Receiver receive, std::chrono::milliseconds patience)
    : socketPath_(std::move(socketPath)),
      listenFd_(listenFd),
      wakeRead_(wakeFd[0]),
      wakeWrite_(wakeFd[1]),
      receive_(std::move(receive)),
      patience_(patience) {}

HandoverListener::~HandoverListener() {
  const char stop = 0;
  while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  if (thread_.joinable()) thread_.join();
  struct stat info {};
  if (lstat(socketPath_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == socketInode_)
    unlink(socketPath_.c_str());
  close(listenFd_);
  close(wakeRead_);
  close(wakeWrite_);
}

void HandoverListener::Listen() {
  for (;;) {
    pollfd watched[2] = {{.fd = listenFd_, .events = POLLIN, .revents = 0},
                         {.fd = wakeRead_, .events = POLLIN, .revents = 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    const int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection >= 0) Serve(connection);
  }
}

// One hand-over at a time: a peer that sends slowly holds the next one back for at most
// the patience, and never the window.
void HandoverListener::Serve(int connection) const {
  const UniqueFd peer(connection);
  if (!PeerIsThisUser(peer.get())) return;
  const Clock::time_point deadline = Clock::now() + patience_;
  const std::optional<std::string> message = ReceiveAll(peer.get(), deadline);
  if (!message) return;
  std::optional<std::vector<std::string>> paths = ReadMessage(*message);
  if (!paths) return;
  receive_(std::move(*paths));
  SendAll(peer.get(), std::string_view(&kTaken, 1), deadline);
}

}  // namespace tolvane
