/*
 * Builds the per-user settings folder path from the config root, the brand and the product,
 * creating each level with owner-only permissions on the way.
 */
#include "ui/app_data_folder.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/data_folders.h"

namespace tolvane {
namespace {

std::string ConfigFolder() {
  // A relative XDG_CONFIG_HOME is ignored and falls back to the home folder's .config.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
    return config;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string Enter(std::string folder, const std::string& name) {
  if (!folder.ends_with('/')) folder.push_back('/');
  folder += name;
  // The mkdir result is ignored, so a folder that already exists is entered just the same.
  mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

std::string AppDataFolder(const std::string& brand, const std::string& product) {
  const std::string config = ConfigFolder();
  if (config.empty()) return {};
  mkdir(config.c_str(), 0700);
  // For example, config "/home/u/.config", brand "B" and product "P" give "/home/u/.config/B/P/".
  return Enter(Enter(config, brand), product) + "/";
}

}  // namespace tolvane
