/*
 * Derives the program's data and module folders from its own folder, and the user's cache and data
 * folders from the environment, each as a path ending in "/". Files beside the program take
 * precedence over the installed layout. Absolute environment values take precedence over the home
 * folder.
 */
#include "platform/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/file_io.h"

// The build passes the installed layout; these defaults are the usual one.
#ifndef TOLVANE_DATA_FROM_PROGRAM
#define TOLVANE_DATA_FROM_PROGRAM "../share/tolvane"
#endif
#ifndef TOLVANE_MODULE_FROM_PROGRAM
#define TOLVANE_MODULE_FROM_PROGRAM "../lib/tolvane"
#endif
#ifndef TOLVANE_WINDOW_MODULE_NAME
#define TOLVANE_WINDOW_MODULE_NAME "tolvane-window.so"
#endif

namespace tolvane {
namespace {

// `folder` and the relative `path` joined, with "." and ".." resolved, ending in "/".
std::string Below(const std::string& folder, const std::string& path) {
  // For example "/opt/t/bin/" joined with "../share/tolvane" gives "/opt/t/share/tolvane/".
  std::string joined = (std::filesystem::path(folder) / path).lexically_normal().string();
  if (!joined.ends_with('/')) joined.push_back('/');
  return joined;
}

}  // namespace

std::string ProgramDataFolder(const std::string& programFolder) {
  if (IsDirectory(programFolder + "gfx") || IsDirectory(programFolder + "manual")) return programFolder;
  return Below(programFolder, TOLVANE_DATA_FROM_PROGRAM);
}

std::string ProgramModuleFolder(const std::string& programFolder) {
  // Only the module file's existence is checked, not whether it can be loaded.
  if (access((programFolder + WindowModuleName()).c_str(), F_OK) == 0) return programFolder;
  return Below(programFolder, TOLVANE_MODULE_FROM_PROGRAM);
}

std::string WindowModuleName() { return TOLVANE_WINDOW_MODULE_NAME; }

std::string HomeFolder() {
  // A relative or empty HOME is ignored, and the password database is asked instead.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    return user->pw_dir;
  return {};
}

std::string UserCacheFolder() {
  // Joining "." only normalises the variable's value and adds the trailing "/".
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
    return Below(cache, ".");
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : Below(home, ".cache");
}

std::string UserDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    return Below(data, "tolvane");
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : Below(home, ".local/share/tolvane");
}

}  // namespace tolvane
