// Admitting input files, scanning folders, and the import workers that fill the
// input list from a folder, a list file or what the user named, on a thread of their
// own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/import_state.h"

namespace tolvane {

// Adds a path unless it names an empty file, lacks an accepted extension (compared in
// lower case) or is listed already, under this spelling or another that leads to the
// same file. Its subfolder is taken relative to the run's base folder. A link that
// leads nowhere counts as one file, whatever path reaches it.
bool AddInputFile(ImportState& run, const std::string& path);

// Adds a file that the user named: one with an accepted extension as AddInputFile does,
// and any other whose content is an icon or a cursor. Returns why it was not added
// (missing, not a regular file, empty, of another kind); empty when it was, or was
// listed already.
std::string AddNamedFile(ImportState& run, const std::string& path);

// Adds every file below `folder` (ending in "/"), recursively; the number added. Links
// to folders are followed only as the run's import rules say, and never twice into the
// same folder.
int32_t ScanFolder(ImportState& run, const std::string& folder);

// Imports the run's base folder; adds the number of files added to the done count.
void FolderImportWorker(ImportState& run);

// Imports the list file named by the run's current input path: one file or folder per
// line (or per NUL-separated entry, as the run's import rules say). Adds the number of
// files added to the done count.
void ListImportWorker(ImportState& run);

// What the user named on the console.
struct NamedInput {
  enum class Kind : uint8_t { File, Folder, List };
  std::string path;  // a folder ends in "/"; "-" is a list read from standard input
  Kind kind = Kind::File;
  std::string typed{};  // as the user wrote it, for what the import reports of it
};

// Imports the named inputs in order: a folder as FolderImportWorker does (it is the
// base folder of the files below it), a list as ListImportWorker does, a file through
// AddNamedFile. What is left out goes into the run's import report. Adds the number of
// files added to the done count.
void ImportNamedInputs(ImportState& run, const std::vector<NamedInput>& inputs);

// Resets the progress block and the import report, sets the running flag and starts an
// import worker.
std::thread StartImport(ImportState& run, std::function<void(ImportState&)> worker);

// The number of line-feed bytes in a file; 0 when it cannot be read.
int64_t CountLines(const std::string& path);

// The lower-cased extension of the last path component; empty when there is none.
std::string LowerExtension(const std::string& path);

}  // namespace tolvane
