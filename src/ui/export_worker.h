// Writing the input list to a list file on a worker thread.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "engine/run/conversion_run.h"

namespace tolvane {

// Writes the file named by the run's current input path, replacing any old one: the
// UTF-8 byte-order mark, then each row followed by CR LF, in order, while the running
// flag is set. Before each row it waits while the run is paused, and it raises the
// progress index to the row's number. At the end it adds the number of rows that
// reached the file to the done count; a file that cannot be created gets 0, and a
// write that fails ends the export with the rows written before it.
void ExportWorker(ConversionRun& run, const std::vector<std::string>& rows);

// Resets the progress block, sets the running flag and starts `ExportWorker` on a
// thread of its own with its own copy of the rows.
std::thread StartExport(ConversionRun& run, std::vector<std::string> rows);

}  // namespace tolvane
