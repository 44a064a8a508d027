#include "engine/input_import.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// Lines longer than this cannot be paths; they are skipped without being kept whole.
constexpr size_t kMaxListLineBytes = 4096;
constexpr size_t kReadBlockBytes = 65536;

// Folders already being scanned, by device and inode, so that a link back up the tree
// cannot make the scan endless.
using VisitedFolders = std::set<std::pair<dev_t, ino_t>>;

// The entry names of a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return names;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  std::ranges::sort(names);
  return names;
}

int32_t ScanFolderOnce(ConversionRun& run, const std::string& folder, VisitedFolders& visited) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !visited.insert({info.st_dev, info.st_ino}).second)
    return 0;
  int32_t added = 0;
  for (const std::string& name : FolderEntries(folder)) {
    const std::string path = folder + name;
    if (IsDirectory(path))
      added += ScanFolderOnce(run, path + "/", visited);
    else
      added += AddInputFile(run, path) ? 1 : 0;
  }
  return added;
}

// Adds one file or, for a folder, everything below it.
int32_t ImportPath(ConversionRun& run, const std::string& path) {
  run.control.Update([](Progress& progress) { ++progress.index; });
  if (IsDirectory(path)) return ScanFolder(run, WithTrailingSlash(path));
  return AddInputFile(run, path) ? 1 : 0;
}

// The worker's end: the files it added count, and the run is over.
void FinishImport(ConversionRun& run, int32_t added) {
  run.control.Update([added](Progress& progress) { progress.doneCount += added; });
  run.control.Finish();
}

// Reads a file line by line in fixed blocks, handing each line (without its line end)
// to `onLine` until it returns false. Over-long lines are passed on cut short and
// flagged, so that memory stays bounded whatever the file holds.
template <typename OnLine>
void ForEachLine(int fd, OnLine onLine) {
  std::string line;
  bool overLong = false;
  std::vector<char> block(kReadBlockBytes);
  while (true) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = block[static_cast<size_t>(i)];
      if (c == '\n') {
        if (!onLine(line, overLong)) return;
        line.clear();
        overLong = false;
      } else if (line.size() < kMaxListLineBytes) {
        line.push_back(c);
      } else {
        overLong = true;
      }
    }
  }
  if (!line.empty()) onLine(line, overLong);
}

}  // namespace

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiLower(path.substr(dot + 1));
}

bool AddInputFile(ConversionRun& run, const std::string& path) {
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (exists && S_ISREG(info.st_mode) && info.st_size == 0) return false;
  const std::string extension = LowerExtension(path);
  if (std::ranges::find(run.acceptedExtensions, extension) == run.acceptedExtensions.end())
    return false;
  std::string subfolder;
  const size_t slash = path.rfind('/');
  if (!run.baseFolder.empty() && slash != std::string::npos) {
    const std::string folder = path.substr(0, slash + 1);
    if (folder.find(run.baseFolder) != std::string::npos) {
      subfolder = folder;
      for (size_t at = subfolder.find(run.baseFolder); at != std::string::npos;
           at = subfolder.find(run.baseFolder, at))
        subfolder.erase(at, run.baseFolder.size());
    }
  }
  return run.inputList.Add({path, subfolder}, exists ? std::optional<FileIdentity>(
                                                           FileIdentity{info.st_dev, info.st_ino})
                                                     : std::nullopt);
}

int32_t ScanFolder(ConversionRun& run, const std::string& folder) {
  VisitedFolders visited;
  return ScanFolderOnce(run, WithTrailingSlash(folder), visited);
}

void FolderImportWorker(ConversionRun& run) {
  const std::string base = WithTrailingSlash(run.baseFolder);
  int32_t added = 0;
  for (const std::string& name : FolderEntries(base)) {
    if (!run.control.Running()) break;
    added += ImportPath(run, base + name);
  }
  FinishImport(run, added);
}

void ListImportWorker(ConversionRun& run) {
  const int fd = OpenRegularFile(run.currentInputPath);
  if (fd < 0) {
    FinishImport(run, 0);
    return;
  }
  int32_t added = 0;
  bool firstLine = true;
  ForEachLine(fd, [&](std::string_view line, bool overLong) {
    if (!run.control.Running()) return false;
    if (firstLine && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    firstLine = false;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string path(TrimBlanks(line));
    struct stat info {};
    if (overLong || path.empty() || stat(path.c_str(), &info) != 0) return true;
    added += ImportPath(run, path);
    return true;
  });
  close(fd);
  FinishImport(run, added);
}

std::thread StartImport(ConversionRun& run, void (*worker)(ConversionRun&)) {
  run.control.Begin();
  return std::thread(worker, std::ref(run));
}

int64_t CountLines(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return 0;
  int64_t lines = 0;
  std::vector<char> block(kReadBlockBytes);
  for (ssize_t got; (got = read(fd, block.data(), block.size())) > 0;)
    lines += std::count(block.begin(), block.begin() + got, '\n');
  close(fd);
  return lines;
}

}  // namespace tolvane
