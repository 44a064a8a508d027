// Admitting input files, scanning folders, and the import workers that fill the
// input list from a folder or a list file on a thread of their own.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "engine/conversion_run.h"

namespace tolvane {

// Adds a path unless it names an empty file, lacks an accepted extension (compared in
// lower case) or is listed already, under this spelling or another that leads to the
// same file. Its subfolder is taken relative to the run's base folder.
bool AddInputFile(ConversionRun& run, const std::string& path);

// Adds every file below `folder` (ending in "/"), recursively; the number added.
int32_t ScanFolder(ConversionRun& run, const std::string& folder);

// Imports the run's base folder; adds the number of files added to the done count.
void FolderImportWorker(ConversionRun& run);

// Imports the list file named by the run's current input path: one file or folder per
// line. Adds the number of files added to the done count.
void ListImportWorker(ConversionRun& run);

// Resets the progress block, sets the running flag and starts an import worker.
std::thread StartImport(ConversionRun& run, void (*worker)(ConversionRun&));

// The number of line-feed bytes in a file; 0 when it cannot be read.
int64_t CountLines(const std::string& path);

// The lower-cased extension of the last path component; empty when there is none.
std::string LowerExtension(const std::string& path);

}  // namespace tolvane
