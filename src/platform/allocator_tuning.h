// Allocator settings for a process that allocates and frees large images in turn.
#pragma once

namespace tolvane {

// Keeps freed image buffers in the heap instead of returning them to the system after
// every image, which otherwise costs fresh page faults for every large image.
void TuneAllocatorForImages();

}  // namespace tolvane
