/*
 * Cuts path texts at their last "/" by string searches alone, without touching the file system.
 */
#include "platform/path_text.h"

namespace tolvane {

std::string FolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string WithTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string FileNameWithoutExtension(std::string_view path) {
  const size_t separator = path.rfind('/');
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  // Searching for "." and blank together finds whichever comes last, so "v1.2 tray" keeps its dot
  // because a blank follows it.
  const size_t dot = name.find_last_of(". ");
  if (dot != std::string_view::npos && name[dot] == '.') name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace tolvane
