#include "engine/writers/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/path_text.h"

namespace tolvane {
namespace {

// Room for the dots, the unique part and ".part" within a 255-byte file name.
constexpr size_t kTemporaryStemBytes = 200;
// What marks the hidden temporary files of this program among other hidden files.
constexpr std::string_view kTemporaryMark = "tolvane-";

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

// Unnamed files are linked to their names through /proc; without it every file is
// named.
bool CanLinkUnnamed() {
  static const bool linkable = access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Writes every byte to `fd`; 0, or the error of the write that failed.
int WriteAll(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return 0;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Links the unnamed file open as `fd` to `name` in `folder`. A file already there is
// replaced as a rename replaces it: the file is linked to a hidden name beside it first
// and renamed over it. 0, or the error.
int LinkInPlace(int fd, int folder, const std::string& name) {
  const std::string source = DescriptorPath(fd);
  const auto link = [&](const std::string& to) {
    return linkat(AT_FDCWD, source.c_str(), folder, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  };
  const int error = link(name);
  if (error != EEXIST) return error;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string hidden = TemporaryName(name, UniqueLetters());
    const int linked = link(hidden);
    if (linked == EEXIST) continue;
    if (linked != 0) return linked;
    if (renameat(folder, hidden.c_str(), folder, name.c_str()) == 0) return 0;
    const int renamed = errno;
    unlinkat(folder, hidden.c_str(), 0);
    return renamed;
  }
  return EEXIST;
}

// The one way a final name is created without replacing what has it, so that two runs
// writing into one folder never replace each other's files under keep or rename: the
// named file `from` in `fromFolder` (or, for an unnamed one, the open file `fd`) gets
// the name `to` in `toFolder` only when nothing has that name, in one step. 0, EEXIST
// when something has the name, or the error.
int PlaceWithoutReplacing(int fd, int fromFolder, const std::string& from, int toFolder,
                          const std::string& to) {
  if (fd >= 0) {
    const std::string source = DescriptorPath(fd);
    return linkat(AT_FDCWD, source.c_str(), toFolder, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
  }
  if (renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system that cannot rename without replacing: a second link is made in one
  // step too, and the first then goes.
  if (linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) == 0) {
    unlinkat(fromFolder, from.c_str(), 0);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  // Nor links (FAT): a look before the rename is the best it allows.
  struct stat info {};
  if (fstatat(toFolder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

TempFile::TempFile(Kind kind, UniqueFd fd, UniqueFd folder, std::string name)
    : kind_(kind), fd_(std::move(fd)), folder_(std::move(folder)), name_(std::move(name)) {
  if (fd_) identity_ = IdentityOfDescriptor(fd_.get());
}

Checked<TempFile> TempFile::Create(int folder, const std::string& folderName,
                                   std::string_view inputPath) {
  if (CanLinkUnnamed()) {
    UniqueFd fd(openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (fd) return TempFile(Kind::Unnamed, std::move(fd), UniqueFd(), std::string());
  }
  // Whatever kept the file from being unnamed, a named one either works or says why not.
  return CreateNamed(folder, folderName, inputPath);
}

Checked<TempFile> TempFile::CreateNamed(int folder, const std::string& folderName,
                                        std::string_view inputPath) {
  UniqueFd folderCopy(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!folderCopy)
    return Refusal{"cannot create a file in " + folderName + ": " + std::strerror(errno), errno};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = TemporaryName(inputPath, UniqueLetters());
    // Created new (never through a link someone placed there), with the umask's mode.
    UniqueFd fd(openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd) return TempFile(Kind::Named, std::move(fd), std::move(folderCopy), std::move(name));
    if (errno != EEXIST)
      return Refusal{"cannot create a file in " + folderName + ": " + std::strerror(errno), errno};
  }
  return Refusal{"cannot find a free temporary name in " + folderName};
}

TempFile TempFile::InMemory(std::string_view inputPath) {
  return TempFile(Kind::Memory, UniqueFd(), UniqueFd(), std::string(inputPath));
}

TempFile::TempFile(TempFile&& other) noexcept
    : kind_(std::exchange(other.kind_, Kind::None)),
      fd_(std::move(other.fd_)),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      bytes_(std::move(other.bytes_)),
      identity_(other.identity_) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Discard();
    kind_ = std::exchange(other.kind_, Kind::None);
    fd_ = std::move(other.fd_);
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    bytes_ = std::move(other.bytes_);
    identity_ = other.identity_;
  }
  return *this;
}

TempFile::~TempFile() { Discard(); }

void TempFile::Discard() {
  // An unnamed file ends with its descriptor.
  if (kind_ == Kind::Named) unlinkat(folder_.get(), name_.c_str(), 0);
  fd_.reset();
  folder_.reset();
  bytes_ = {};
  kind_ = Kind::None;
}

std::string TempFile::path() const {
  if (kind_ == Kind::Unnamed) return DescriptorPath(fd_.get());
  if (kind_ == Kind::Named) return DescriptorPath(folder_.get()) + "/" + name_;
  return {};
}

Outcome TempFile::Write(std::span<const unsigned char> bytes) {
  const int error = WriteBytes(bytes);
  if (error != 0) return Refusal{std::string("cannot write the file: ") + std::strerror(error), error};
  return Done{};
}

int TempFile::WriteBytes(std::span<const unsigned char> bytes) {
  if (kind_ == Kind::Memory) {
    bytes_.assign(bytes.begin(), bytes.end());
    return 0;
  }
  if (!fd_) return EBADF;
  int error = WriteAll(fd_.get(), bytes);
  if (kind_ == Kind::Named && close(fd_.release()) != 0 && error == 0) error = errno;
  return error;
}

int TempFile::WriteOut(int folder) {
  Checked<TempFile> file = Create(folder, "", name_);
  if (!file) return file.systemError() != 0 ? file.systemError() : EIO;
  const int error = file->WriteBytes(bytes_);
  if (error == 0) *this = std::move(*file);
  return error;
}

Checked<bool> TempFile::MoveToFreeName(int folder, const std::string& name, const std::string& path) {
  int error = kind_ == Kind::Memory ? WriteOut(folder) : 0;
  if (error != 0) return Refusal{"cannot write " + path + ": " + std::strerror(error), error};
  if (kind_ == Kind::Named) fd_.reset();
  error = PlaceWithoutReplacing(kind_ == Kind::Unnamed ? fd_.get() : -1, folder_.get(), name_, folder, name);
  if (error == EEXIST) return false;
  if (error != 0) return Refusal{"cannot write " + path + ": " + std::strerror(error), error};
  name_.clear();
  kind_ = Kind::None;  // it has its name: nothing is left to remove
  Discard();
  return true;
}

Outcome TempFile::MoveTo(int folder, const std::string& name, const std::string& path) {
  int error = kind_ == Kind::Memory ? WriteOut(folder) : 0;
  if (error == 0 && kind_ == Kind::Unnamed) {
    error = LinkInPlace(fd_.get(), folder, name);
  } else if (error == 0) {
    fd_.reset();
    if (renameat(folder_.get(), name_.c_str(), folder, name.c_str()) != 0) error = errno;
  }
  if (error != 0) return Refusal{"cannot write " + path + ": " + std::strerror(error), error};
  kind_ = Kind::None;
  Discard();
  return Done{};
}

int RemoveStaleTemporaryFiles(int folder, std::time_t runStart) {
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!entries) {
    if (listed >= 0) close(listed);
    return 0;
  }
  int removed = 0;
  while (const dirent* entry = readdir(entries)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat info {};
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_mtime >= runStart) continue;
    if (unlinkat(folder, entry->d_name, 0) == 0) ++removed;
  }
  closedir(entries);
  return removed;
}

std::string TemporaryName(std::string_view inputPath, std::string_view unique) {
  std::string stem = FileNameWithoutExtension(inputPath);
  if (stem.size() > kTemporaryStemBytes) stem.resize(kTemporaryStemBytes);
  return "." + stem + "." + std::string(kTemporaryMark) + std::string(unique) + ".part";
}

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".part";
  constexpr size_t kUniqueLetters = 6;
  if (!name.starts_with('.') || !name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  if (name.size() < 1 + 1 + kTemporaryMark.size() + kUniqueLetters) return false;
  const std::string_view unique = name.substr(name.size() - kUniqueLetters);
  name.remove_suffix(kUniqueLetters);
  return name.ends_with("." + std::string(kTemporaryMark)) &&
         std::ranges::all_of(unique, [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

}  // namespace tolvane
