#include "engine/run/output_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tolvane {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::atomic<bool> walkOneByOne{false};

// Opens `relative` below `root` as the kernel resolves it beneath a folder: links are
// followed while they stay below `root`. -1 with errno; ENOSYS on kernels without it.
int OpenBeneath(int root, const std::string& relative) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
#else
  errno = ENOSYS;
  return -1;
#endif
}

bool IsLink(int folder, const std::string& name) {
  struct stat info {};
  return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

std::string OutputFolderProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "cannot use the output folder " + path + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "the output folder " + path + " is not a folder";
  if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return "cannot write into the output folder " + path + ": " + std::strerror(errno);
  return {};
}

Checked<OutputFolder> OutputFolder::Open(const std::string& path) {
  UniqueFd fd(open(path.c_str(), kFolderFlags));
  if (!fd) return Refusal{"cannot open the output folder " + path + ": " + std::strerror(errno)};
  return OutputFolder(path, std::move(fd));
}

OutputFolder::Place OutputFolder::PlaceOf(const std::string& path) const {
  const std::string relative = path.starts_with(path_) ? path.substr(path_.size()) : path;
  const size_t slash = relative.rfind('/');
  if (slash == std::string::npos) return {"", relative};
  return {relative.substr(0, slash + 1), relative.substr(slash + 1)};
}

void OutputFolder::WalkOneByOneForTesting(bool walk) { walkOneByOne = walk; }

OpenedFolder OutputFolder::OpenFolder(std::string_view relative, bool create) const {
  OpenedFolder out;
  const auto fail = [&](const std::string& prefix, int error) {
    const std::string folder = path_ + prefix;
    out.fd.reset();
    out.missing = error == ENOENT;
    if (error == EXDEV)
      out.reason = "the folder " + folder + " is a link that leads out of the output folder";
    else if (error == ELOOP)
      out.reason = "the folder " + folder + " is a link, which is not followed here";
    else if (error == ENOTDIR)
      out.reason = "cannot create the folder " + folder + ": a file of that name is in the way";
    else if (error == ENOENT && !create)
      out.reason = "the folder " + folder + " does not exist";
    else
      out.reason = "cannot create the folder " + folder + ": " + std::strerror(error);
    return std::move(out);
  };
  bool beneath = !walkOneByOne.load(std::memory_order_relaxed);
  // Most outputs go into folders that are there: one call finds them.
  if (beneath && !relative.empty()) {
    out.fd.reset(OpenBeneath(fd_.get(), std::string(relative)));
    if (out.fd) return out;
    if (errno == ENOSYS) beneath = false;
  }
  // Folder by folder, each created where it is missing (and the one that fails named).
  // Beneath resolution opens each one afresh from the output folder, so that a link is
  // judged where it stands; the walk opens each from the one before and follows no link.
  out.fd.reset(openat(fd_.get(), ".", kFolderFlags));
  if (!out.fd) return fail("", errno);
  for (size_t start = 0, end = relative.find('/'); end != std::string_view::npos;
       start = end + 1, end = relative.find('/', start)) {
    if (end == start) continue;  // "a//b/" is "a/b/"
    const std::string prefix(relative.substr(0, end + 1));
    const std::string name(relative.substr(start, end - start));
    const auto step = [&] {
      if (beneath) return OpenBeneath(fd_.get(), prefix);
      return openat(out.fd.get(), name.c_str(), kFolderFlags | O_NOFOLLOW);
    };
    int next = step();
    if (next < 0 && errno == ENOENT && create) {
      if (mkdirat(out.fd.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
        return fail(prefix, errno);
      next = step();
    }
    if (next < 0) {
      const int error = errno;
      // Without beneath resolution a link is never followed.
      if (!beneath && error == ENOTDIR && IsLink(out.fd.get(), name)) return fail(prefix, ELOOP);
      return fail(prefix, error);
    }
    out.fd.reset(next);
  }
  return out;
}

}  // namespace tolvane
