// Allocator settings for a process that allocates and frees large images in turn on
// several threads.
#pragma once

#include <cstddef>

namespace tolvane {

// Under an address-space limit, one heap for every thread: glibc otherwise gives threads
// arenas of their own, each reserving 64 MiB of address space, which a run on many
// threads multiplies past the limit while using little of it; and large buffers are
// mapped and unmapped on their own, so that what the process holds is what it uses.
// Without a limit, a heap per core (threads sharing one heap wait for its lock on every
// allocation, which halves a parallel run), and freed image buffers stay in the heap
// instead of going back to the system after every image, which otherwise costs fresh
// page faults for every large image.
void TuneAllocatorForImages();

// Whether `bytes` can be allocated now (they are given back at once).
bool CanAllocate(size_t bytes);

}  // namespace tolvane
