#include "platform/allocator_tuning.h"

#include <malloc.h>

namespace tolvane {

void TuneAllocatorForImages() {
  // A 1024 x 1024 image at 32 bits is 4 MiB; buffers up to 64 MiB stay in the heap
  // and up to 256 MiB of free heap is kept for the next image.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace tolvane
