/*
 * Keeps the list in three views under one mutex: the entries in order, a map from each path to the
 * file identity it was added with, and the set of those identities. Add fills all three; removal
 * goes through ErasePath, which clears the map and set, and each caller then filters the entries.
 */
#include "engine/input/input_list.h"

#include <algorithm>

namespace tolvane {

bool InputList::Add(InputEntry entry, std::optional<FileIdentity> identity) {
  const std::lock_guard<std::mutex> guard(mutex_);
  // Refuses the same file under another spelling: after "a/x.ico", "a/./x.ico" with the same
  // identity returns false.
  if (paths_.contains(entry.path) || (identity && identities_.contains(*identity))) return false;
  paths_.emplace(entry.path, identity);
  if (identity) identities_.insert(*identity);
  entries_.push_back(std::move(entry));
  return true;
}

bool InputList::ErasePath(const std::string& path) {
  const auto listed = paths_.find(path);
  if (listed == paths_.end()) return false;
  // Drops the identity too, so that the file can be added again under any spelling.
  if (listed->second) identities_.erase(*listed->second);
  paths_.erase(listed);
  return true;
}

bool InputList::Contains(const std::string& path) const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return paths_.contains(path);
}

bool InputList::Remove(const std::string& path) {
  const std::lock_guard<std::mutex> guard(mutex_);
  if (!ErasePath(path)) return false;
  std::erase_if(entries_, [&](const InputEntry& entry) { return entry.path == path; });
  return true;
}

size_t InputList::Remove(const std::vector<std::string>& paths) {
  const std::lock_guard<std::mutex> guard(mutex_);
  size_t removed = 0;
  for (const std::string& path : paths) removed += ErasePath(path) ? 1 : 0;
  if (removed > 0)
    std::erase_if(entries_, [&](const InputEntry& entry) { return !paths_.contains(entry.path); });
  return removed;
}

void InputList::Clear() {
  const std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
  paths_.clear();
  identities_.clear();
}

size_t InputList::Size() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return entries_.size();
}

std::vector<InputEntry> InputList::EntriesFrom(size_t first) const {
  const std::lock_guard<std::mutex> guard(mutex_);
  // A first index at or past the end gives an empty copy, not an error.
  if (first >= entries_.size()) return {};
  return {entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end()};
}

}  // namespace tolvane
