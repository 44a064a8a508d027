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
    Unavailable,    // no lock file could be created or locked; reason() says why
  };

  // Where the lock file may live.
  struct Places {
    // The runtime folder ($XDG_RUNTIME_DIR as set; may be empty).
    std::string runtimeFolder;
    // The user's cache folder, in which a private folder "tolvane" is made when the
    // runtime folder cannot hold the lock; ends in "/" (empty when the user has none).
    // Unlike a shared folder such as /tmp, no other user can take the name first.
    std::string cacheFolder;
    // $XDG_RUNTIME_DIR, and $XDG_CACHE_HOME (when absolute) or ~/.cache.
    static Places FromEnvironment();
  };

  // Creates (when missing) and locks "<title>.lock" in the runtime folder when that is
  // an absolute path to a folder of this user in which the lock can be taken; else in
  // the private folder "tolvane" of the cache folder (both created when missing, the
  // private one with mode 0700), used only when it is a real folder (no link) of this
  // user that no one else may enter.
  static InstanceGuard Acquire(std::string_view title,
                               const Places& places = Places::FromEnvironment());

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
  // Why no lock could be had (Unavailable): what was wrong with each place tried.
  const std::string& reason() const { return reason_; }

 private:
  InstanceGuard(Status status, int fd, std::string path, std::string reason = {})
      : status_(status), fd_(fd), path_(std::move(path)), reason_(std::move(reason)) {}

  Status status_;
  int fd_;
  std::string path_;
  std::string reason_;
};

}  // namespace tolvane
