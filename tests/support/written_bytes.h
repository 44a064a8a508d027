// Runs a writer that takes a C file and gives back what it wrote, held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/checked.h"

namespace tolvane::testing {

using FileWriter = std::function<Outcome(std::FILE* out)>;

struct WriteResult {
  bool written = false;
  std::string reason;
  std::vector<uint8_t> bytes;  // everything that reached the file, also after a failure
};

WriteResult WriteToMemory(const FileWriter& write);

// A file on which every write fails, as on a full disk.
WriteResult WriteToFullDisk(const FileWriter& write);

}  // namespace tolvane::testing
