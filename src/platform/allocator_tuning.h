// Allocator settings for a process that allocates and frees large images in turn on
// several threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvane {

// The heaps the allocator may give threads (glibc's arenas): how many, and the address
// space each one beyond the first reserves as soon as a thread takes it.
struct AllocatorHeaps {
  int count = 1;
  uint64_t reservedBytes = 0;
};

// Without an address-space limit, a heap per core (threads sharing one heap wait for
// its lock on every allocation, which halves a parallel run), and freed image buffers
// stay in the heap instead of going back to the system after every image, which
// otherwise costs fresh page faults for every large image.
//
// Under a limit, each heap beyond the first reserves address space (64 MiB with glibc)
// that the images then cannot have: the reservation of one is measured, and the
// process gets as many heaps, up to one per core, as the address space the limit leaves
// beyond what the process maps and what the largest file takes holds. Where that is one
// per core, buffers of images up to 16 MiB
// stay in the heaps as without a limit; under a tighter limit buffers from 1 MiB on are
// mapped and unmapped on their own, so that what the process holds is what it uses.
// Called at the start, before any thread.
void TuneAllocatorForImages();

// What TuneAllocatorForImages chose: one heap with nothing reserved until it was called.
AllocatorHeaps HeapsForImages();

// The heaps a process under an address-space limit of `limit` bytes, `inUse` of them
// mapped, gets on `cores` cores when each heap beyond the first reserves
// `heapBytes`. Pure, for tests.
int HeapsWithin(uint64_t limit, uint64_t inUse, uint64_t heapBytes, int cores);

// Whether `bytes` can be allocated now (they are given back at once).
bool CanAllocate(size_t bytes);

}  // namespace tolvane
