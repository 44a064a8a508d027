// Who holds the lock on a file, as the system's lock table tells it.
#pragma once

#include <string>

namespace tolvane {

// "process 4242 (tolvane)" for the process that holds a whole-file lock (flock) on the
// file at `path`; empty when the lock table cannot be read or names no holder.
std::string DescribeLockHolder(const std::string& path);

}  // namespace tolvane
