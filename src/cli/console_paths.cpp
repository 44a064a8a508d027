#include "cli/console_paths.h"

namespace tolvane {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool HasFileExtension(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == ' ' || IsSeparator(c)) return false;
    if (c == '.') return i + 1 < path.size() && i > 0 && !IsSeparator(path[i - 1]);
  }
  return false;
}

bool ClimbsOutOfFolder(std::string_view folder) { return folder.starts_with(".."); }

std::string CompleteFolder(std::string_view folder, std::string_view currentFolder) {
  std::string completed;
  if (!folder.starts_with('/')) {
    if (folder.starts_with("./") || folder.starts_with(".\\")) folder.remove_prefix(2);
    completed = currentFolder;
  }
  completed += folder;
  if (!completed.ends_with('/')) completed.push_back('/');
  return completed;
}

}  // namespace tolvane
