// The files that the next conversion reads, in the order in which they were added,
// each with its subfolder relative to the base folder of the folder import it came from.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/file_identity.h"

namespace tolvane {

struct InputEntry {
  std::string path;
  std::string subfolder;  // empty, or relative to the base folder and ending in "/"
};

// Thread-safe: an import worker adds while the interface thread reads the new rows.
class InputList {
 public:
  // Adds an entry unless the exact path (letter case counts) is already listed, or the
  // file it names (`identity`, when it exists) is listed under another spelling
  // ("a/./x.ico" and "a/x.ico", a link and its target).
  bool Add(InputEntry entry, std::optional<FileIdentity> identity = std::nullopt);
  bool Contains(const std::string& path) const;
  // Removes a path so that it can be added again; false when it was not listed.
  bool Remove(const std::string& path);
  // Removes every listed path of `paths` in one pass over the list; returns how many
  // were listed.
  size_t Remove(const std::vector<std::string>& paths);
  void Clear();
  size_t Size() const;
  // A copy of the entries from `first` on, in the order they were added.
  std::vector<InputEntry> EntriesFrom(size_t first = 0) const;

 private:
  // Forgets a listed path and its file; false when it was not listed. The caller holds
  // the lock and removes the entry.
  bool ErasePath(const std::string& path);

  mutable std::mutex mutex_;
  std::vector<InputEntry> entries_;
  std::unordered_map<std::string, std::optional<FileIdentity>> paths_;
  std::set<FileIdentity> identities_;
};

}  // namespace tolvane
