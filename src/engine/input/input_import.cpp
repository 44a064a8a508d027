#include "engine/input/input_import.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/checked.h"
#include "engine/input/identify_file.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// Lines longer than this cannot be paths; they are skipped without being kept whole.
constexpr size_t kMaxListLineBytes = 4096;
constexpr size_t kReadBlockBytes = 65536;
// How often a wait for standard input looks whether the import was stopped.
constexpr int kInputPollMs = 200;

// The entry names of a folder, "." and ".." left out; why not when it cannot be opened
// (out of descriptors, no permission).
Checked<std::vector<std::string>> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return Refusal{std::string("the folder cannot be read: ") + std::strerror(errno)};
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  std::ranges::sort(names);
  return names;
}

// The identity of what `path` names, links followed; for a link that leads nowhere,
// the link itself, so that it counts once however it is reached.
std::optional<FileIdentity> IdentityOfEntry(const std::string& path, bool& exists,
                                            struct stat& info) {
  exists = stat(path.c_str(), &info) == 0;
  if (exists) return FileIdentity{info.st_dev, info.st_ino};
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0) return FileIdentity{link.st_dev, link.st_ino};
  return std::nullopt;
}

// Enters `path` in the input list with its subfolder below the run's base folder.
bool AddEntry(ImportState& run, const std::string& path, std::optional<FileIdentity> identity) {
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
  return run.inputList.Add({path, subfolder}, identity);
}

// Why a path that was named cannot be read as a file; empty when it can.
std::string NamedFileProblem(const std::string& path, const struct stat* info) {
  if (!info) {
    const int error = errno;
    if (std::string dangling = DanglingLinkProblem(path); !dangling.empty()) return dangling;
    return error == ENOENT ? "no such file or folder" : std::strerror(error);
  }
  if (!S_ISREG(info->st_mode)) return "not a regular file";
  if (info->st_size == 0) return "the file is empty";
  return {};
}

// One import: its rules, the folders it has entered (by device and inode, so that a
// link back up the tree cannot make it endless) and what it leaves out.
class Importer {
 public:
  explicit Importer(ImportState& run) : run_(run), rules_(run.importRules) {}

  int32_t ScanFolder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !visited_.insert({info.st_dev, info.st_ino}).second)
      return 0;
    int32_t added = 0;
    for (const std::string& name : EntriesOf(folder)) added += ScanEntry(folder + name);
    return added;
  }

  // A folder's entries, one at a time, while the run goes on.
  int32_t ImportFolderEntries(const std::string& base) {
    struct stat info {};
    if (stat(base.c_str(), &info) == 0) visited_.insert({info.st_dev, info.st_ino});
    int32_t added = 0;
    for (const std::string& name : EntriesOf(base)) {
      if (!run_.control.Running()) break;
      run_.control.Update([](Progress& progress) { ++progress.index; });
      added += ScanEntry(base + name);
    }
    return added;
  }

  // The paths of a list, folders scanned and files added; the number added. A list the
  // user named (`named`) admits its files as named ones (AddNamedFile) and notes what
  // names nothing, with its place; `listFile` is "-" for standard input.
  int32_t ImportList(const std::string& listFile, bool named, const std::string& shownName = {}) {
    const bool fromInput = listFile == "-";
    const int fd = fromInput ? STDIN_FILENO : OpenRegularFile(listFile);
    if (fd < 0) {
      if (named) Skip({.path = shownName, .reason = ListProblem(listFile)});
      return 0;
    }
    const size_t before = run_.inputList.Size();
    int64_t number = 0;
    ForEachEntry(fd, fromInput, [&](std::string_view entry, bool overLong) {
      if (!run_.control.Running()) return false;
      ++number;
      if (number == 1 && entry.starts_with("\xEF\xBB\xBF")) entry.remove_prefix(3);
      std::string path;
      if (rules_.listSeparator == '\n') {
        if (entry.ends_with('\r')) entry.remove_suffix(1);
        path = TrimBlanks(entry);
      } else {
        path = entry;
      }
      if (path.empty() && !overLong) return true;
      const SkippedInput where{.path = path, .listFile = listFile, .line = number};
      if (overLong) return Skip(where, "longer than " + std::to_string(kMaxListLineBytes) + " bytes");
      if (path.find('\0') != std::string::npos)
        return Skip(where, "it holds a NUL byte (lists separated by NUL bytes need -0)");
      struct stat info {};
      if (stat(path.c_str(), &info) != 0) {
        if (named) Skip(where, NamedFileProblem(path, nullptr));
        return true;
      }
      run_.control.Update([](Progress& progress) { ++progress.index; });
      if (S_ISDIR(info.st_mode)) {
        ScanFolder(WithTrailingSlash(path));
      } else if (!named) {
        AddInputFile(run_, path);
      } else if (std::string problem = AddNamedFile(run_, path); !problem.empty()) {
        Skip(where, std::move(problem));
      }
      return true;
    });
    if (!fromInput) close(fd);
    return static_cast<int32_t>(run_.inputList.Size() - before);
  }

  void Skip(SkippedInput skipped) {
    ImportReport& report = run_.importReport;
    ++report.skippedCount;
    if (report.skipped.size() < ImportReport::kMostKept) report.skipped.push_back(std::move(skipped));
  }

 private:
  // The entries of `folder`; none, and the folder noted as left out with the reason,
  // when it cannot be read.
  std::vector<std::string> EntriesOf(const std::string& folder) {
    Checked<std::vector<std::string>> entries = FolderEntries(folder);
    if (entries) return *std::move(entries);
    Skip({.path = folder, .reason = entries.reason()});
    return {};
  }

  bool Skip(SkippedInput where, std::string reason) {
    where.reason = std::move(reason);
    Skip(std::move(where));
    return true;
  }

  // One entry met in a folder: a folder (or a link to one, when links are followed) is
  // scanned, anything else goes through AddInputFile.
  int32_t ScanEntry(const std::string& path) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0) return 0;
    if (S_ISLNK(entry.st_mode)) {
      struct stat target {};
      if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        if (rules_.followLinks) return ScanFolder(path + "/");
        ++run_.importReport.folderLinksNotFollowed;
        return 0;
      }
    } else if (S_ISDIR(entry.st_mode)) {
      return ScanFolder(path + "/");
    }
    return AddInputFile(run_, path) ? 1 : 0;
  }

  static std::string ListProblem(const std::string& listFile) {
    struct stat info {};
    if (stat(listFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return "not a regular file";
    return NamedFileProblem(listFile, nullptr);
  }

  // Reads entries in fixed blocks, handing each (without its separator) to `onEntry`
  // until it returns false. Over-long entries are passed on cut short and flagged, so
  // that memory stays bounded whatever the file holds. Standard input is waited for in
  // short steps, so that a stop request ends the wait.
  template <typename OnEntry>
  void ForEachEntry(int fd, bool waitInSteps, OnEntry onEntry) {
    std::string entry;
    bool overLong = false;
    std::vector<char> block(kReadBlockBytes);
    while (true) {
      if (waitInSteps) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, kInputPollMs);
        if (!run_.control.Running()) return;
        if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
      }
      const ssize_t got = read(fd, block.data(), block.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) {
        const char c = block[static_cast<size_t>(i)];
        if (c == rules_.listSeparator) {
          if (!onEntry(std::string_view(entry), overLong)) return;
          entry.clear();
          overLong = false;
        } else if (entry.size() < kMaxListLineBytes) {
          entry.push_back(c);
        } else {
          overLong = true;
        }
      }
    }
    if (!entry.empty()) onEntry(std::string_view(entry), overLong);
  }

  ImportState& run_;
  const ImportRules rules_;
  std::set<FileIdentity> visited_;
};

// The worker's end: the files it added count, and the run is over.
void FinishImport(ImportState& run, int32_t added) {
  run.control.Update([added](Progress& progress) { progress.doneCount += added; });
  run.control.Finish();
}

}  // namespace

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiLower(path.substr(dot + 1));
}

bool AddInputFile(ImportState& run, const std::string& path) {
  bool exists = false;
  struct stat info {};
  const std::optional<FileIdentity> identity = IdentityOfEntry(path, exists, info);
  if (exists && S_ISREG(info.st_mode) && info.st_size == 0) return false;
  const std::string extension = LowerExtension(path);
  if (std::ranges::find(run.acceptedExtensions, extension) == run.acceptedExtensions.end())
    return false;
  return AddEntry(run, path, identity);
}

std::string AddNamedFile(ImportState& run, const std::string& path) {
  bool exists = false;
  struct stat info {};
  const std::optional<FileIdentity> identity = IdentityOfEntry(path, exists, info);
  if (std::string problem = NamedFileProblem(path, exists ? &info : nullptr); !problem.empty())
    return problem;
  const std::string extension = LowerExtension(path);
  if (std::ranges::find(run.acceptedExtensions, extension) == run.acceptedExtensions.end()) {
    // Named alone, a file is taken for its content: an icon, a cursor, or a program or
    // animated cursor whatever its name.
    const std::string kind = IdentifyFile(path);
    const std::optional<std::string> head = ReadFileBytes(path, kContainerHeadBytes);
    const bool holdsIcons = head && ContainerOf(*head) != InputContainer::Icon;
    if (kind != "ICO" && kind != "CUR" && !holdsIcons)
      return kind == kUnrecognizedFile ? "not an icon or cursor"
                                       : "not an icon or cursor: its content is " + kind;
  }
  AddEntry(run, path, identity);
  return {};
}

int32_t ScanFolder(ImportState& run, const std::string& folder) {
  return Importer(run).ScanFolder(WithTrailingSlash(folder));
}

void FolderImportWorker(ImportState& run) {
  Importer importer(run);
  FinishImport(run, importer.ImportFolderEntries(WithTrailingSlash(run.baseFolder)));
}

void ListImportWorker(ImportState& run) {
  Importer importer(run);
  FinishImport(run, importer.ImportList(run.currentInputPath, /*named=*/false));
}

void ImportNamedInputs(ImportState& run, const std::vector<NamedInput>& inputs) {
  Importer importer(run);
  const size_t before = run.inputList.Size();
  for (const NamedInput& input : inputs) {
    if (!run.control.Running()) break;
    run.baseFolder.clear();
    if (input.kind == NamedInput::Kind::List) {
      importer.ImportList(input.path, /*named=*/true, input.typed);
    } else if (input.kind == NamedInput::Kind::Folder) {
      if (IsDirectory(input.path)) {
        run.baseFolder = input.path;
        importer.ImportFolderEntries(input.path);
      } else {
        importer.Skip({.path = input.typed, .reason = "no such folder"});
      }
    } else {
      run.control.Update([](Progress& progress) { ++progress.index; });
      if (std::string problem = AddNamedFile(run, input.path); !problem.empty())
        importer.Skip({.path = input.typed, .reason = std::move(problem)});
    }
  }
  run.baseFolder.clear();
  FinishImport(run, static_cast<int32_t>(run.inputList.Size() - before));
}

std::thread StartImport(ImportState& run, std::function<void(ImportState&)> worker) {
  run.control.Begin();
  run.importReport = {};
  return std::thread(std::move(worker), std::ref(run));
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
