// A temporary folder that removes itself, and environment isolation for tests.
#pragma once

#include <string>
#include <vector>

namespace tolvane::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, ending in "/".
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Writes `bytes` to `path`, creating missing parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The names of the entries of `folder`, hidden ones included, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace tolvane::testing
