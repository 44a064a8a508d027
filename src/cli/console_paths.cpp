#include "cli/console_paths.h"

#include <sys/stat.h>

namespace tolvane {

bool HasFileExtension(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == ' ' || c == '/') return false;
    if (c == '.') return i + 1 < path.size() && i > 0 && path[i - 1] != '/';
  }
  return false;
}

bool NamesInputFile(std::string_view path, std::string_view currentFolder) {
  const std::string full =
      path.starts_with('/') ? std::string(path) : std::string(currentFolder).append(path);
  struct stat info {};
  if (stat(full.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
  return HasFileExtension(path);
}

std::string CompleteFolder(std::string_view folder, std::string_view currentFolder) {
  std::string completed;
  if (!folder.starts_with('/')) {
    if (folder.starts_with("./")) folder.remove_prefix(2);
    completed = currentFolder;
  }
  completed += folder;
  if (!completed.ends_with('/')) completed.push_back('/');
  return completed;
}

}  // namespace tolvane
