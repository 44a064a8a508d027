// A temporary file in the folder of an output. An image is written into one and given
// its final name only when the whole run has decided to keep it; a temporary file that
// is given up (a failed image, a failed or cancelled file, a stopped run) goes with its
// owner.
//
// Where the file system allows, the file has no name at all until it is committed: it
// is created unnamed (O_TMPFILE) and linked to its name in one step, so that nobody
// ever sees it, nothing is left of it even when the process is killed, and creating it
// does not lock the output folder against the other render threads. Elsewhere (a file
// system without unnamed files, or too many of them open) it is a hidden file named
// TemporaryName(inputPath, unique letters), renamed to its final name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/file_identity.h"

namespace tolvane {

class TempFile {
 public:
  // Creates a new temporary file in `folder` (ending in "/"), open for writing, with the
  // permissions new files get: unnamed where it can be, else named. Nullopt with the
  // reason when it cannot be created.
  static std::optional<TempFile> Create(const std::string& folder, std::string_view inputPath,
                                        std::string& reason);
  // The same, always as a hidden file named after `inputPath`.
  static std::optional<TempFile> CreateNamed(const std::string& folder,
                                             std::string_view inputPath, std::string& reason);

  TempFile() = default;  // owns nothing: an image a render kept in memory or only named
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was moved to its final name

  // A path the file can be opened by for writing: its hidden name, or for an unnamed
  // file the system's name of its descriptor.
  const std::string& path() const { return path_; }
  bool Unnamed() const { return unnamed_; }
  // The file's device and inode, which stay its own after the move to its name.
  std::optional<FileIdentity> Identity() const { return identity_; }

  // A descriptor open for writing, handed over: the caller closes it. A named file hands
  // over its own (-1 once taken); an unnamed one, which lives as long as its own
  // descriptor is open, a copy of it (-1 when none can be had).
  int TakeDescriptor();

  // Gives the file the name `finalPath` only when nothing has that name yet, in one step
  // that no other file can slip into. 0 when the file has its name (this object then
  // owns nothing), EEXIST when something else has it, else the error.
  int MoveToFreeName(const std::string& finalPath);

  // Gives the file the name `finalPath`, replacing what is there; afterwards this object
  // owns nothing. False with the reason when that fails.
  bool MoveTo(const std::string& finalPath, std::string& reason);

 private:
  TempFile(std::string path, int fd, bool unnamed);
  void Discard();
  // The file has its final name: what this object holds of it goes.
  void Release();

  std::string path_;
  int fd_ = -1;
  bool unnamed_ = false;
  std::optional<FileIdentity> identity_;
};

}  // namespace tolvane
