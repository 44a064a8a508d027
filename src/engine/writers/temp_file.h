// Where an image waits, written, for its final name. An image is written into one and
// given its name only when the run has decided to keep it; one that is given up (a
// failed image, a failed or cancelled file, a stopped run) goes with its owner.
//
// Where the file system allows, the file has no name at all until it is committed: it
// is created unnamed (O_TMPFILE) and linked to its name in one step, so that nobody
// ever sees it, nothing is left of it even when the process is killed, and creating it
// does not lock the output folder against the other render threads. On a file system
// without unnamed files it is a hidden file named TemporaryName(inputPath, letters),
// renamed to its final name; a later run removes such files that a killed run left
// (RemoveStaleTemporaryFiles). Each of these holds a descriptor until it has its name;
// where the run has none to spare, the image waits in memory instead and is written
// when it gets its name.
//
// Folders are open descriptors below the run's output folder (OutputFolder), and names
// are single names within them, so that no link leads a file elsewhere.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/checked.h"
#include "engine/core/file_identity.h"
#include "platform/unique_fd.h"

namespace tolvane {

class TempFile {
 public:
  // Creates a new temporary file in `folder`, open for writing, with the permissions new
  // files get: unnamed where it can be, else named. `folderName` names the folder in
  // reasons. The reason when it cannot be created.
  static Checked<TempFile> Create(int folder, const std::string& folderName,
                                  std::string_view inputPath);
  // The same, always as a hidden file named after `inputPath`.
  static Checked<TempFile> CreateNamed(int folder, const std::string& folderName,
                                       std::string_view inputPath);
  // An image kept in memory until it gets its name; it holds no descriptor.
  static TempFile InMemory(std::string_view inputPath);

  TempFile() = default;  // owns nothing: an image a render kept as an image or only named
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was moved to its final name

  bool Unnamed() const { return kind_ == Kind::Unnamed; }
  bool Named() const { return kind_ == Kind::Named; }
  bool Held() const { return kind_ == Kind::Memory; }
  // A path that reads the file while it waits: for a file the system's name of a
  // descriptor, empty for an image in memory.
  std::string path() const;
  // The file's device and inode, which stay its own after the move to its name; none
  // for an image in memory until it has its name.
  std::optional<FileIdentity> Identity() const { return identity_; }

  // The bytes an image in memory holds; 0 for the other kinds.
  size_t HeldBytes() const { return kind_ == Kind::Memory ? bytes_.size() : 0; }

  // Writes the encoded image, all of it at once and once only: into the file with one
  // write, or for an image in memory into its bytes. A named file holds no descriptor
  // once written. The reason when the write fails.
  Outcome Write(std::span<const unsigned char> bytes);

  // Gives the file the name `name` in `folder` only when nothing has that name yet, in
  // one step that no other file can slip into. True when the file has its name (this
  // object then owns nothing), false when something else has it; the reason (`path`
  // names the output) when the move fails.
  Checked<bool> MoveToFreeName(int folder, const std::string& name, const std::string& path);

  // Gives the file the name `name` in `folder`, replacing what is there; afterwards this
  // object owns nothing. The reason (`path` names the output) on failure.
  Outcome MoveTo(int folder, const std::string& name, const std::string& path);

 private:
  enum class Kind : uint8_t { None, Unnamed, Named, Memory };

  TempFile(Kind kind, UniqueFd fd, UniqueFd folder, std::string name);
  // Write's work: 0, or the error.
  int WriteBytes(std::span<const unsigned char> bytes);
  // An image in memory written into a new temporary file in `folder`; 0 or the error.
  int WriteOut(int folder);
  void Discard();

  Kind kind_ = Kind::None;
  UniqueFd fd_;      // the file, open for writing until written (named) or named (unnamed)
  UniqueFd folder_;  // a named file's folder
  std::string name_;  // a named file's name; the input's path for an image in memory
  std::vector<unsigned char> bytes_;  // the encoded image of an image in memory
  std::optional<FileIdentity> identity_;
};

// The hidden name of a temporary file made for an output of `inputPath`: ".", the
// input's name without extension (cut to a length every file system takes),
// ".tolvane-", `unique` (six letters) and ".part". No glob or import of icons picks
// such a file up.
std::string TemporaryName(std::string_view inputPath, std::string_view unique);

// Whether `name` is one that TemporaryName makes.
bool IsTemporaryName(std::string_view name);

// Removes, in `folder`, the hidden temporary files that an earlier run of this user left
// behind when it was killed: names made by TemporaryName, regular files of this user
// last changed before `runStart`. The number removed.
int RemoveStaleTemporaryFiles(int folder, std::time_t runStart);

}  // namespace tolvane
