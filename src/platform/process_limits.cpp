/*
 * Fills a ProcessLimits from getrlimit, sysconf, /proc and the allocator's heap settings, reading
 * each afresh on every call with no shared state. Where /proc cannot be read, the address-space
 * use stays 0 and the open-file count falls back to a guess.
 */
#include "platform/process_limits.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "platform/allocator_tuning.h"

namespace tolvane {
namespace {

uint64_t AddressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  unsigned long long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  // The first field of statm is the total mapped size in pages; for example, 50000 pages of 4096
  // bytes give 204800000 bytes.
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Without /proc the count is a guess of what a program has open at start.
uint64_t OpenFilesInUse() {
  constexpr uint64_t kGuess = 16;
  DIR* descriptors = opendir("/proc/self/fd");
  if (!descriptors) return kGuess;
  uint64_t count = 0;
  while (const dirent* entry = readdir(descriptors))
    if (entry->d_name[0] != '.') ++count;
  closedir(descriptors);
  return count > 0 ? count - 1 : 0;  // less the listing's own
}

}  // namespace

ProcessLimits ReadProcessLimits() {
  ProcessLimits limits;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    limits.addressSpace = limit.rlim_cur;
  limits.addressSpaceInUse = AddressSpaceInUse();
  const AllocatorHeaps heaps = HeapsForImages();
  // The first heap is left out; with 4 heaps reserving 64 MiB each, this gives 3 × 64 MiB.
  limits.heapReserve = static_cast<uint64_t>(heaps.count - 1) * heaps.reservedBytes;
  limits.physicalMemory =
      static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
    limits.openFiles = limit.rlim_cur == RLIM_INFINITY ? uint64_t{1} << 20 : limit.rlim_cur;
  limits.openFilesInUse = OpenFilesInUse();
  return limits;
}

}  // namespace tolvane
