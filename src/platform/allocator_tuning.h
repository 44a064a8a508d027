// Allocator settings for a process that allocates and frees large images in turn on
// several threads.
#pragma once

#include <cstddef>

namespace tolvane {

// One heap for every thread: glibc otherwise gives each thread an arena of its own, each
// reserving 64 MiB of address space, which a run on many threads multiplies past an
// address-space limit while using little of it. Without such a limit freed image buffers
// stay in the heap instead of going back to the system after every image, which
// otherwise costs fresh page faults for every large image; under one, large buffers are
// mapped and unmapped on their own, so that what the process holds is what it uses.
void TuneAllocatorForImages();

// Whether `bytes` can be allocated now (they are given back at once).
bool CanAllocate(size_t bytes);

}  // namespace tolvane
