// The output folder of a run, held open while the run lasts. Every output, temporary
// file and subfolder of the run is reached from its descriptor, one name at a time, so
// that no link met on the way (one that was there before, or one that replaces a
// subfolder while the run goes on) leads a file out of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/checked.h"
#include "platform/unique_fd.h"

namespace tolvane {

// Why the run cannot write into the output folder `path`: it is missing, no folder, or
// the user may not create files in it (a read-only folder or file system). Empty when it
// can; both faces check this before a run instead of failing file by file.
std::string OutputFolderProblem(const std::string& path);

// A folder below the output folder, opened, or why it could not be.
struct OpenedFolder {
  UniqueFd fd{};         // an O_PATH descriptor of the folder
  bool missing = false;  // it is not there (and was not to be created)
  std::string reason{};
};

class OutputFolder {
 public:
  // Opens `path` (ending in "/"), through whatever links the path itself holds: the user
  // named it. The reason when it is no folder that can be opened.
  static Checked<OutputFolder> Open(const std::string& path);

  const std::string& path() const { return path_; }
  int descriptor() const { return fd_.get(); }

  // `path`, which lies below the output folder, as its folder relative to the output
  // folder ("" or ending in "/") and its name.
  struct Place {
    std::string folder;
    std::string name;
  };
  Place PlaceOf(const std::string& path) const;

  // Opens the folder `relative` ("" or "a/b/", no "." or ".." parts) below the output
  // folder, creating the folders that are missing when `create` is set. A link on the
  // way is followed only where it leads to a folder inside the output folder; one that
  // leads out, and a file in the way, fail with the reason. Where the kernel cannot
  // resolve a path beneath a folder, the folders are opened one by one and no link is
  // followed.
  OpenedFolder OpenFolder(std::string_view relative, bool create) const;

  // Makes OpenFolder walk one folder at a time as on kernels without beneath
  // resolution, or go back to the kernel's resolution.
  static void WalkOneByOneForTesting(bool walk);

 private:
  OutputFolder(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  std::string path_;
  UniqueFd fd_;
};

}  // namespace tolvane
