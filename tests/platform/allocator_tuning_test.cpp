/*
 * Checks how many allocator heaps image work may have. HeapsWithin is tested as plain arithmetic
 * over an address-space limit, memory in use, one heap's reservation and the core count. A forked
 * child under a real RLIMIT_AS checks that the heap reservation is measured and does not stay
 * mapped.
 */
#include "platform/allocator_tuning.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace tolvane {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(AllocatorTuning, HeapsTakeWhatTheLimitLeavesBesideTheLargestFile) {
  const struct {
    const char* name;
    uint64_t limit;
    uint64_t inUse;
    uint64_t heapBytes;
    int cores;
    int heaps;
  } rows[] = {
      {"256 MiB: no room for a second heap", 256 * kMiB, 40 * kMiB, 64 * kMiB, 8, 1},
      {"512 MiB: one more", 512 * kMiB, 40 * kMiB, 64 * kMiB, 8, 2},
      {"768 MiB: five more", 768 * kMiB, 40 * kMiB, 64 * kMiB, 8, 6},
      {"1 GiB: one per core", 1024 * kMiB, 40 * kMiB, 64 * kMiB, 8, 8},
      {"4 GiB on two cores", 4096 * kMiB, 40 * kMiB, 64 * kMiB, 2, 2},
      {"a reservation that could not be measured", 4096 * kMiB, 40 * kMiB, 0, 8, 1},
      {"a process that uses more than its limit", 64 * kMiB, 80 * kMiB, 64 * kMiB, 8, 1},
  };
  // The result never exceeds the core count, and is 1 when the reservation is unknown (0) or the
  // memory in use already exceeds the limit.
  for (const auto& row : rows)
    EXPECT_EQ(HeapsWithin(row.limit, row.inUse, row.heapBytes, row.cores), row.heaps) << row.name;
}

// The first field of /proc/self/statm is the total mapped size in pages, multiplied here by the
// page size.
uint64_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Under a limit the reservation of a heap is measured in a copy of the process, which
// keeps its own address space for the images.
TEST(AllocatorTuning, UnderALimitTheHeapReservationIsMeasuredWithoutTakingIt) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers bring their own allocator";
#endif
  // The limit and the allocator tuning affect only the child. The verdict returns through the exit
  // status, since assertions made in the child would not reach the parent.
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{4096 * kMiB, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    const uint64_t before = MappedBytes();
    TuneAllocatorForImages();
    const AllocatorHeaps heaps = HeapsForImages();
    // A reservation of at least 1 MiB must have been measured and more than one heap allowed.
    const bool measured = heaps.reservedBytes >= kMiB && heaps.count > 1;
    // Mapped memory must grow by less than one reservation, showing that the measuring mapping was
    // released.
    const bool kept = MappedBytes() < before + heaps.reservedBytes;
    _exit(measured && kept ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace tolvane
