#include "engine/temp_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "engine/output_naming.h"
#include "platform/path_text.h"

namespace tolvane {
namespace {

constexpr int kAttempts = 100;

std::string UniqueLetters() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> letter(0, 51);
  std::string letters;
  for (int i = 0; i < 6; ++i) {
    const int pick = letter(generator);
    letters.push_back(static_cast<char>(pick < 26 ? 'a' + pick : 'A' + pick - 26));
  }
  return letters;
}

// Unnamed files stay open from their creation to their commit, so each holds one of the
// process's descriptors: they may take half of them, and files beyond that are named
// (and closed once written). They are linked to their names through /proc, so without
// it every file is named.
std::atomic<int64_t> unnamedOpen{0};

int64_t UnnamedBudget() {
  static const bool linkable = access("/proc/self/fd", X_OK) == 0;
  rlimit limit{};
  if (!linkable || getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  return static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur / 2, rlim_t{1} << 20));
}

bool TakeUnnamedSlot() {
  if (unnamedOpen.fetch_add(1, std::memory_order_relaxed) < UnnamedBudget()) return true;
  unnamedOpen.fetch_sub(1, std::memory_order_relaxed);
  return false;
}

void ReturnUnnamedSlot() { unnamedOpen.fetch_sub(1, std::memory_order_relaxed); }

// Links the unnamed file that `descriptorPath` opens to `finalPath`. A file already there
// is replaced as a rename replaces it: the file is linked to a hidden name beside it
// first and renamed over it. 0, or the error.
int LinkInPlace(const std::string& descriptorPath, const std::string& finalPath) {
  const auto link = [&](const std::string& name) {
    return linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
  };
  const int error = link(finalPath);
  if (error != EEXIST) return error;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string hidden = FolderPart(finalPath) + TemporaryName(finalPath, UniqueLetters());
    const int linked = link(hidden);
    if (linked == EEXIST) continue;
    if (linked != 0) return linked;
    if (rename(hidden.c_str(), finalPath.c_str()) == 0) return 0;
    const int renamed = errno;
    unlink(hidden.c_str());
    return renamed;
  }
  return EEXIST;
}

}  // namespace

std::optional<TempFile> TempFile::Create(const std::string& folder, std::string_view inputPath,
                                         std::string& reason) {
  if (TakeUnnamedSlot()) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return TempFile("/proc/self/fd/" + std::to_string(fd), fd, true);
    ReturnUnnamedSlot();
  }
  // Whatever kept the file from being unnamed, a named one either works or says why not.
  return CreateNamed(folder, inputPath, reason);
}

std::optional<TempFile> TempFile::CreateNamed(const std::string& folder,
                                              std::string_view inputPath, std::string& reason) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + TemporaryName(inputPath, UniqueLetters());
    // Created new (never through a link someone placed there), with the umask's mode.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return TempFile(std::move(path), fd, false);
    if (errno != EEXIST) {
      reason = "cannot create a file in " + folder + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  reason = "cannot find a free temporary name in " + folder;
  return std::nullopt;
}

TempFile::TempFile(std::string path, int fd, bool unnamed)
    : path_(std::move(path)), fd_(fd), unnamed_(unnamed) {
  struct stat info {};
  if (fstat(fd_, &info) == 0) identity_ = FileIdentity{info.st_dev, info.st_ino};
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      unnamed_(std::exchange(other.unnamed_, false)),
      identity_(other.identity_) {
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    other.path_.clear();
    fd_ = std::exchange(other.fd_, -1);
    unnamed_ = std::exchange(other.unnamed_, false);
    identity_ = other.identity_;
  }
  return *this;
}

TempFile::~TempFile() { Discard(); }

void TempFile::Discard() {
  if (fd_ >= 0) close(fd_);  // an unnamed file ends with its descriptor
  fd_ = -1;
  if (unnamed_) ReturnUnnamedSlot();
  else if (!path_.empty()) unlink(path_.c_str());
  unnamed_ = false;
  path_.clear();
}

int TempFile::TakeDescriptor() {
  if (unnamed_) return fd_ >= 0 ? fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
  return std::exchange(fd_, -1);
}

void TempFile::Release() {
  // Closing an unnamed file's descriptor now leaves the file to its name.
  if (!unnamed_) path_.clear();
  Discard();
}

int TempFile::MoveToFreeName(const std::string& finalPath) {
  int error = 0;
  if (unnamed_) {
    if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, finalPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
      error = errno;
  } else {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) != 0)
      error = errno;
    // A file system that cannot rename without replacing gets a look first instead.
    if (error == EINVAL) {
      struct stat info {};
      if (lstat(finalPath.c_str(), &info) == 0) error = EEXIST;
      else error = rename(path_.c_str(), finalPath.c_str()) == 0 ? 0 : errno;
    }
  }
  if (error == 0) Release();
  return error;
}

bool TempFile::MoveTo(const std::string& finalPath, std::string& reason) {
  int error = 0;
  if (unnamed_) {
    error = LinkInPlace(path_, finalPath);
  } else {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
    if (rename(path_.c_str(), finalPath.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    reason = "cannot write " + finalPath + ": " + std::strerror(error);
    return false;
  }
  Release();
  return true;
}

}  // namespace tolvane
