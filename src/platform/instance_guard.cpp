#include "platform/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/data_folders.h"

namespace tolvane {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// What keeps the runtime folder from holding the lock; empty when nothing does.
std::string RuntimeFolderProblem(const std::string& folder) {
  if (folder.empty()) return "$XDG_RUNTIME_DIR is not set";
  if (folder.front() != '/') return "$XDG_RUNTIME_DIR (" + folder + ") is not an absolute path";
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0)
    return "$XDG_RUNTIME_DIR (" + folder + "): " + SystemReason(errno);
  if (!S_ISDIR(info.st_mode)) return "$XDG_RUNTIME_DIR (" + folder + ") is not a folder";
  // A runtime folder handed on by sudo belongs to someone else: a lock made there
  // would later keep its owner out.
  if (info.st_uid != geteuid())
    return "$XDG_RUNTIME_DIR (" + folder + ") belongs to another user";
  return {};
}

// Creates the private folder (and the cache folder above it) when missing; what keeps
// it from holding the lock (someone else's, a link, open to others), empty when nothing
// does. The folder is used only when it is plainly ours alone.
std::string PrivateFolderProblem(const std::string& cacheFolder, const std::string& folder) {
  if (cacheFolder.empty()) return "there is no home folder for a private one";
  for (size_t end = cacheFolder.find('/', 1); end != std::string::npos;
       end = cacheFolder.find('/', end + 1))
    mkdir(cacheFolder.substr(0, end).c_str(), 0700);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + folder + ": " + SystemReason(errno);
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return folder + ": " + SystemReason(errno);
  if (S_ISLNK(info.st_mode)) return folder + " is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (info.st_uid != geteuid()) return folder + " belongs to another user";
  if ((info.st_mode & 077) != 0)
    return folder + " is open to other users (mode " + ModeText(info.st_mode) + ")";
  return {};
}

struct LockAttempt {
  InstanceGuard::Status status;
  int fd;
  std::string path;
};

// Locks "<title>.lock" in `folder` (ending in "/"): Held or HeldElsewhere when the file
// could be opened; nullopt with `problem` set when it could not, or not be locked.
std::optional<LockAttempt> LockIn(const std::string& folder, std::string_view title,
                                  std::string& problem) {
  std::string path = folder + std::string(title) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    problem = "cannot create " + path + ": " + SystemReason(errno);
    return std::nullopt;
  }
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return LockAttempt{InstanceGuard::Status::Held, fd, std::move(path)};
  const int error = errno;
  close(fd);
  if (error == EWOULDBLOCK)
    return LockAttempt{InstanceGuard::Status::HeldElsewhere, -1, std::move(path)};
  problem = "cannot lock " + path + ": " + SystemReason(error);
  return std::nullopt;
}

std::string WithSlash(std::string folder) {
  if (!folder.ends_with('/')) folder.push_back('/');
  return folder;
}

}  // namespace

InstanceGuard::Places InstanceGuard::Places::FromEnvironment() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return {.runtimeFolder = runtime ? runtime : "", .cacheFolder = UserCacheFolder()};
}

InstanceGuard InstanceGuard::Acquire(std::string_view title, const Places& places) {
  std::string runtimeProblem = RuntimeFolderProblem(places.runtimeFolder);
  if (runtimeProblem.empty()) {
    if (auto lock = LockIn(WithSlash(places.runtimeFolder), title, runtimeProblem))
      return InstanceGuard(lock->status, lock->fd, std::move(lock->path));
  }
  const std::string cacheFolder =
      places.cacheFolder.empty() ? std::string() : WithSlash(places.cacheFolder);
  const std::string folder = cacheFolder + "tolvane";
  std::string fallbackProblem = PrivateFolderProblem(cacheFolder, folder);
  if (fallbackProblem.empty()) {
    if (auto lock = LockIn(folder + "/", title, fallbackProblem))
      return InstanceGuard(lock->status, lock->fd, std::move(lock->path));
  }
  return InstanceGuard(Status::Unavailable, -1, {}, runtimeProblem + ", and " + fallbackProblem);
}

InstanceGuard::InstanceGuard(InstanceGuard&& other) noexcept
    : status_(other.status_),
      fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      reason_(std::move(other.reason_)) {}

InstanceGuard& InstanceGuard::operator=(InstanceGuard&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    status_ = other.status_;
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tolvane
