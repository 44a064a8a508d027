#include "platform/allocator_tuning.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace tolvane {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Address space kept out of the sums for what the process maps besides its heaps: the
// libraries loaded on first use, the render threads' stacks, the run's own reserve.
constexpr uint64_t kNotForHeaps = 96 * kMiB;
// Address space kept for the largest file the program reads, converted alone: an icon of
// 64 MiB read whole beside its checked copy, and its largest images decoded. Heaps take
// only what the limit leaves beyond it, so that such a file converts on any number of
// threads where it converts on one.
constexpr uint64_t kKeptForOneFile = 256 * kMiB;

AllocatorHeaps chosenHeaps;

// The address space the process has mapped, read without allocating: the first
// allocation of a thread is what is measured.
uint64_t MappedBytes() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  uint64_t pages = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) pages = pages * 10 + static_cast<uint64_t>(*c - '0');
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// What a thread's first allocation reserves when it gets a heap of its own, measured in
// a copy of the process, so that this one keeps its address space; 0 when it cannot be.
uint64_t MeasureHeapReservation() {
  int result[2];
  if (pipe2(result, O_CLOEXEC) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    mallopt(M_ARENA_MAX, 2);
    uint64_t reserved = 0;
    std::thread probe([&reserved] {
      const uint64_t before = MappedBytes();
      void* block = std::malloc(64);
      asm volatile("" : : "r"(block) : "memory");
      const uint64_t after = MappedBytes();
      std::free(block);
      reserved = after > before ? after - before : 0;
    });
    probe.join();
    _exit(write(result[1], &reserved, sizeof reserved) == sizeof reserved ? 0 : 1);
  }
  close(result[1]);
  uint64_t reserved = 0;
  if (child < 0 || read(result[0], &reserved, sizeof reserved) != sizeof reserved) reserved = 0;
  close(result[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return reserved;
}

}  // namespace

int HeapsWithin(uint64_t limit, uint64_t inUse, uint64_t heapBytes, int cores) {
  const uint64_t used = inUse + kNotForHeaps + kKeptForOneFile;
  const uint64_t spare = limit > used ? limit - used : 0;
  // A reservation that could not be measured is not guessed: one heap.
  const uint64_t extra = heapBytes == 0 ? 0 : spare / heapBytes;
  return static_cast<int>(std::clamp<uint64_t>(1 + extra, 1, static_cast<uint64_t>(std::max(cores, 1))));
}

void TuneAllocatorForImages() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  rlimit addressSpace{};
  const bool limited = getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
  if (limited) {
    const uint64_t heapBytes = MeasureHeapReservation();
    chosenHeaps = {HeapsWithin(addressSpace.rlim_cur, MappedBytes(), heapBytes, cores), heapBytes};
    mallopt(M_ARENA_MAX, chosenHeaps.count);
    if (chosenHeaps.count >= cores) {
      // Room for a heap per core: buffers below 16 MiB (a 2048 x 2048 image) come and go
      // in the heaps without fresh page faults for each (mapping every buffer from 1 MiB
      // on makes large images several times slower), and free heap beyond 32 MiB goes
      // back at once; what the heaps keep is small beside what the limit leaves.
      mallopt(M_MMAP_THRESHOLD, 16 << 20);
      mallopt(M_TRIM_THRESHOLD, 32 << 20);
    } else {
      // A tight limit: buffers from 1 MiB (a 512 x 512 image) on are mapped on their
      // own and free heap beyond 8 MiB goes back at once, so that what the process holds
      // is what it uses, and a file that fits alone after others were converted fits as
      // it would first.
      mallopt(M_MMAP_THRESHOLD, 1 << 20);
      mallopt(M_TRIM_THRESHOLD, 8 << 20);
    }
  } else {
    chosenHeaps = {cores, 0};
    // A heap per core at most, so that threads allocating images side by side do not
    // queue for one heap's lock.
    mallopt(M_ARENA_MAX, cores);
    // A 1024 x 1024 image at 32 bits is 4 MiB; buffers up to 64 MiB stay in the heap
    // and up to 256 MiB of free heap is kept for the next image.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  }
}

AllocatorHeaps HeapsForImages() { return chosenHeaps; }

bool CanAllocate(size_t bytes) {
  void* block = std::malloc(bytes);
  // The compiler must not leave out an allocation that nobody uses.
  asm volatile("" : : "r"(block) : "memory");
  std::free(block);
  return block != nullptr;
}

}  // namespace tolvane
