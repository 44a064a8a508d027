// The limits a process runs under and what it uses of them now: address space, open
// files and the machine's memory. A run fits its concurrency to them.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvane {

struct ProcessLimits {
  std::optional<uint64_t> addressSpace{};  // RLIMIT_AS in bytes; none when unlimited
  uint64_t addressSpaceInUse = 0;          // what the process has mapped now
  // What the allocator's heaps beyond the first reserve once threads take them (those
  // taken already are counted in the use as well).
  uint64_t heapReserve = 0;
  uint64_t physicalMemory = 0;             // the machine's memory in bytes
  uint64_t openFiles = 1024;               // RLIMIT_NOFILE
  uint64_t openFilesInUse = 0;             // descriptors open now
};

ProcessLimits ReadProcessLimits();

}  // namespace tolvane
