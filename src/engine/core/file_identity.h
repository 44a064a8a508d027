// A file as the file system knows it, whatever name reaches it: device and inode.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>

namespace tolvane {

using FileIdentity = std::pair<dev_t, ino_t>;

// The identity of what `path` names (links followed); nullopt when nothing is there.
inline std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace tolvane
