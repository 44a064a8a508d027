#include "platform/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tolvane {
namespace {

// A folder in /tmp is shared with every user: it is used only when it is a real
// folder (no link), owned by us and closed to everyone else.
bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// The folder that holds the lock file, ending in "/"; empty when the private folder
// in /tmp cannot be created or is not safely ours.
std::string GuardFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    std::string folder = runtime;
    if (folder.back() != '/') folder.push_back('/');
    return folder;
  }
  const std::string folder = "/tmp/tolvane-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(folder) ? folder + "/" : std::string();
}

}  // namespace

InstanceGuard InstanceGuard::Acquire(std::string_view title) {
  const std::string folder = GuardFolder();
  if (folder.empty()) return InstanceGuard(Status::Unavailable, -1, {});
  std::string path = folder + std::string(title) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceGuard(Status::Unavailable, -1, std::move(path));
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const Status status = errno == EWOULDBLOCK ? Status::HeldElsewhere : Status::Unavailable;
    close(fd);
    return InstanceGuard(status, -1, std::move(path));
  }
  return InstanceGuard(Status::Held, fd, std::move(path));
}

InstanceGuard::InstanceGuard(InstanceGuard&& other) noexcept
    : status_(other.status_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

InstanceGuard& InstanceGuard::operator=(InstanceGuard&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    status_ = other.status_;
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tolvane
