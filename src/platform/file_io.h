// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Opens a regular file for reading without ever blocking on a pipe or device of that
// name; -1 when it cannot be opened or is not a regular file. `size`, when given,
// receives the file's size from the same look that checked its kind.
int OpenRegularFile(const std::string& path, long long* size = nullptr);

// The first `maxBytes` bytes of a regular file; nullopt when it cannot be opened or
// is not a regular file.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes);

// The first `maxBytes` bytes of a file of any kind, read to its end: a regular file, a
// pipe (a shell's "<(...)"; waits for its writer) or a device ("/dev/null",
// "/dev/stdin"); nullopt for a folder or a file that cannot be opened or read. Only for
// files the user names, never for files met while walking folders.
std::optional<std::string> ReadStreamBytes(const std::string& path, size_t maxBytes);

// Writes `bytes` to a new temporary file in the folder of `path`, flushes it to disk
// and renames it over `path`, so that `path` holds either its old content or all of
// the new one. Returns false, leaving `path` untouched, when any step fails; `reason`,
// when given, then says what the system said ("No space left on device").
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* reason = nullptr);

// Size of a regular file in bytes; -1 when it is missing or not a regular file.
long long RegularFileSize(const std::string& path);

bool IsDirectory(const std::string& path);

// For a path that is a symbolic link whose target does not exist, "a symbolic link to
// TARGET, which does not exist"; empty for any other path.
std::string DanglingLinkProblem(const std::string& path);

}  // namespace tolvane
