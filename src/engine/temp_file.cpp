#include "engine/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "engine/output_naming.h"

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

}  // namespace

std::optional<TempFile> TempFile::Create(const std::string& folder, std::string_view inputPath,
                                         std::string& reason) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + TemporaryName(inputPath, UniqueLetters());
    // Created new (never through a link someone placed there), with the umask's mode.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return TempFile(std::move(path), fd);
    if (errno != EEXIST) {
      reason = "cannot create a file in " + folder + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  reason = "cannot find a free temporary name in " + folder;
  return std::nullopt;
}

TempFile::TempFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {
  struct stat info {};
  if (fstat(fd_, &info) == 0) identity_ = FileIdentity{info.st_dev, info.st_ino};
}

TempFile::TempFile(TempFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      identity_(other.identity_) {
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Discard();
    path_ = std::move(other.path_);
    other.path_.clear();
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
  }
  return *this;
}

TempFile::~TempFile() { Discard(); }

void TempFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
}

int TempFile::TakeDescriptor() { return std::exchange(fd_, -1); }

bool TempFile::MoveTo(const std::string& finalPath, std::string& reason) {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (rename(path_.c_str(), finalPath.c_str()) != 0) {
    reason = "cannot write " + finalPath + ": " + std::strerror(errno);
    return false;
  }
  path_.clear();
  return true;
}

}  // namespace tolvane
