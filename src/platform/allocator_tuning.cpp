#include "platform/allocator_tuning.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace tolvane {

void TuneAllocatorForImages() {
  rlimit addressSpace{};
  const bool limited = getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY;
  if (limited) {
    // One heap for every thread: each further one reserves 64 MiB of address space.
    mallopt(M_ARENA_MAX, 1);
    // Buffers from 1 MiB (a 512 x 512 image) on are mapped on their own, and free heap
    // beyond 8 MiB goes back at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
  } else {
    // A heap per core at most, so that threads allocating images side by side do not
    // queue for one heap's lock.
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    // A 1024 x 1024 image at 32 bits is 4 MiB; buffers up to 64 MiB stay in the heap
    // and up to 256 MiB of free heap is kept for the next image.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  }
}

bool CanAllocate(size_t bytes) {
  void* block = std::malloc(bytes);
  // The compiler must not leave out an allocation that nobody uses.
  asm volatile("" : : "r"(block) : "memory");
  std::free(block);
  return block != nullptr;
}

}  // namespace tolvane
