// A hidden temporary file in the folder of an output. An image is written into one and
// moved to its final name only when the whole run has decided to keep it; a temporary
// file that is given up (a failed image, a failed or cancelled file, a stopped run) is
// removed by its owner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/file_identity.h"

namespace tolvane {

class TempFile {
 public:
  // Creates a new file named TemporaryName(inputPath, unique letters) in `folder`
  // (ending in "/"), open for writing, with the permissions new files get. Nullopt
  // with the reason when it cannot be created.
  static std::optional<TempFile> Create(const std::string& folder, std::string_view inputPath,
                                        std::string& reason);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was moved to its final name

  const std::string& path() const { return path_; }
  // The file's device and inode, which stay its own after the move to its name.
  std::optional<FileIdentity> Identity() const { return identity_; }

  // The open descriptor, handed over: the caller closes it. -1 once taken.
  int TakeDescriptor();

  // Renames the file to `finalPath`, replacing what is there; afterwards this object
  // owns nothing. False with the reason when the rename fails.
  bool MoveTo(const std::string& finalPath, std::string& reason);

 private:
  TempFile(std::string path, int fd);
  void Discard();

  std::string path_;
  int fd_ = -1;
  std::optional<FileIdentity> identity_;
};

}  // namespace tolvane
