/*
 * Reads and writes whole files through POSIX calls. The regular-file reader opens without blocking
 * and takes the kind and size from one fstat, while the stream reader blocks and reads chunks
 * until end of file. A write goes to a temporary file beside the target, gets the mode a new file
 * would get, is synced, and is renamed over the target; on failure the temporary is removed. The
 * remaining helpers answer kind and size questions with stat and lstat.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvane {
namespace {

// The permission bits a newly created file gets under the process's umask.
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once; the static
  // does this only on the first call. A umask of 022 gives 0644.
  static const mode_t mask = [] {
    const mode_t current = umask(0);
    umask(current);
    return current;
  }();
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

int OpenRegularFile(const std::string& path, long long* size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  if (size) *size = info.st_size;
  return fd;
}

std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
  // Non-blocking, so that a pipe or device named like a file cannot hold the reader.
  long long size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  // Sized from the fstat result: a 100-byte file with maxBytes 4096 gets 100 bytes, and growth
  // after the fstat is not read.
  bytes.resize(std::min<size_t>(maxBytes, static_cast<size_t>(size)));
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  close(fd);
  // A non-empty file that yields nothing is a failure, while an empty file gives an empty string.
  if (filled == 0 && size > 0 && !bytes.empty()) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> ReadStreamBytes(const std::string& path, size_t maxBytes) {
  // Named on purpose, so a named pipe may make the program wait for its writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  bool failed = fstat(fd, &info) != 0 || S_ISDIR(info.st_mode);
  std::string bytes;
  while (!failed && bytes.size() < maxBytes) {
    char chunk[65536];
    // Each read asks for at most what is left of maxBytes, so the result never exceeds it.
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0) failed = true;
    else bytes.append(chunk, static_cast<size_t>(got));
  }
  close(fd);
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* reason) {
  const auto fail = [reason](int error) {
    if (reason) *reason = std::strerror(error != 0 ? error : EIO);
    return false;
  };
  const size_t slash = path.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                     ".tolvane-XXXXXX";
  // The temporary sits in the target's folder, or the current folder when the path has no slash,
  // so rename replaces within one file system.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // Cleared so that a step failing without setting errno reports EIO, not a stale error.
  errno = 0;
  int error = 0;
  if (fchmod(fd, NewFileMode()) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) error = errno != 0 ? errno : EIO;
  // A close error counts only when the earlier steps succeeded, so the first error is the one
  // reported.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return fail(error);
  }
  return true;
}

long long RegularFileSize(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DanglingLinkProblem(const std::string& path) {
  struct stat link {};
  struct stat target {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || stat(path.c_str(), &target) == 0)
    return {};
  char to[4096];
  // readlink does not add a terminator, so only `length` bytes are used.
  const ssize_t length = readlink(path.c_str(), to, sizeof to);
  return "a symbolic link to " + (length > 0 ? std::string(to, static_cast<size_t>(length)) : "nothing") +
         ", which does not exist";
}

}  // namespace tolvane
