// The single-instance guard: an exclusive advisory lock on a file named after the
// window title, so that only one copy of the program (of this version) runs per user.
#pragma once

#include <string>
#include <string_view>

namespace tolvane {

class InstanceGuard {
 public:
  enum class Status {
    Held,           // this process holds the lock
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock file could not be created or locked
  };

  // Creates (when missing) and locks "<title>.lock" in `$XDG_RUNTIME_DIR`, or in the
  // private folder /tmp/tolvane-<uid>/ when that variable does not name an existing
  // folder by an absolute path.
  static InstanceGuard Acquire(std::string_view title);

  InstanceGuard(InstanceGuard&& other) noexcept;
  InstanceGuard& operator=(InstanceGuard&& other) noexcept;
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;
  // Releases the lock; the file stays, so that a later start finds the same file.
  ~InstanceGuard();

  Status status() const { return status_; }
  // The descriptor of the locked file; -1 unless the status is Held.
  int descriptor() const { return fd_; }
  // The lock file's path (empty when no folder for it could be found).
  const std::string& path() const { return path_; }

 private:
  InstanceGuard(Status status, int fd, std::string path)
      : status_(status), fd_(fd), path_(std::move(path)) {}

  Status status_;
  int fd_;
  std::string path_;
};

}  // namespace tolvane
