/*
 * Classifies the paths typed for a console run and explains why a path cannot be used. A path that
 * exists is judged by stat; one that does not is judged by its name alone, through
 * HasFileExtension. Folders come back completed and ending in "/".
 */
#include "cli/console_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace tolvane {

bool HasFileExtension(std::string_view path) {
  // `i-- > 0` visits path.size()-1 down to 0 and stops without an unsigned wrap.
  for (size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    // "v1.0 beta" meets the blank before any "." and so has no extension.
    if (c == ' ' || c == '/') return false;
    // "a.png": "." at 1, with 1+1<5, i>0 and 'a' before it, so true. ".bashrc" (i is 0), "dir/.x"
    // ("/" before it) and "name." (nothing after it) are all false.
    if (c == '.') return i + 1 < path.size() && i > 0 && path[i - 1] != '/';
  }
  return false;
}

bool NamesInputFile(std::string_view path, std::string_view currentFolder) {
  const std::string full =
      path.starts_with('/') ? std::string(path) : std::string(currentFolder).append(path);
  struct stat info {};
  if (stat(full.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
  // Any failure of stat, not only a missing path, falls back to the name.
  return HasFileExtension(path);
}

std::string CompleteFolder(std::string_view folder, std::string_view currentFolder) {
  std::string completed;
  if (!folder.starts_with('/')) {
    // "./icons" with "/home/u/" becomes "/home/u/icons/"; an absolute folder keeps any "./" inside
    // it.
    if (folder.starts_with("./")) folder.remove_prefix(2);
    completed = currentFolder;
  }
  completed += folder;
  if (!completed.ends_with('/')) completed.push_back('/');
  return completed;
}

NamedInput ReadInputName(std::string_view typed, std::string_view currentFolder) {
  NamedInput input{.path = std::string(typed), .kind = NamedInput::Kind::File, .typed = std::string(typed)};
  const std::string extension = LowerExtension(input.path);
  // A list needs a file name ending in txt or lst; "-" is a list whatever exists.
  if (typed == "-" || (NamesInputFile(typed, currentFolder) && (extension == "txt" || extension == "lst"))) {
    input.kind = NamedInput::Kind::List;
  } else if (!NamesInputFile(typed, currentFolder)) {
    input.kind = NamedInput::Kind::Folder;
    input.path = CompleteFolder(typed, currentFolder);
  }
  return input;
}

std::string InputHomeFolder(const NamedInput& input, std::string_view typed) {
  if (input.kind == NamedInput::Kind::Folder) return std::string(typed);
  // Standard input has no folder, so its outputs go to the current folder.
  return input.path == "-" ? std::string() : FolderPart(typed);
}

std::string FileProblem(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    // Only ENOENT can be a link whose target is gone; every other error returns the system's
    // reason.
    if (errno != ENOENT) return std::strerror(errno);
    const std::string dangling = DanglingLinkProblem(path);
    return dangling.empty() ? "no such file" : dangling;
  }
  if (S_ISDIR(info.st_mode)) return "a folder, not a file";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // The reason comes from access's own errno; an empty file is reported only once it is readable.
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  if (info.st_size == 0) return "the file is empty";
  return {};
}

std::string FolderProblem(const std::string& path) {
  std::string plain = path;
  while (plain.size() > 1 && plain.ends_with('/')) plain.pop_back();
  struct stat info {};
  if (stat(plain.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "no such folder" : std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "a file, not a folder";
  return {};
}

}  // namespace tolvane
