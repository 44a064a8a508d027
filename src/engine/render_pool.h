// Rendering files on a pool of threads while one committer takes them in input order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/render_file.h"
#include "engine/run_control.h"

namespace tolvane {

// Renders `count` files on `threads` threads and hands each result to `commit` on the
// calling thread, in input order. `render(index, convertedBefore)` runs on a pool
// thread; `convertedBefore` is the number of files converted before it if every file
// that is not yet committed converts. At most `window` files are in flight (rendering
// or waiting for their turn), so memory and temporary files stay bounded by the pool,
// not by the batch. `commit` returns whether the file was converted.
//
// Before each file the threads and the committer wait while the run is paused. When it
// is cancelled no new file starts, the committer stops after the file it is on, and the
// renders that were given up are destroyed, which removes their temporary files. With
// one thread everything runs on the calling thread, one file after the other.
void RenderInOrder(size_t count, int threads, size_t window, RunControl& control,
                   const std::function<RenderedFile(size_t index, int64_t convertedBefore)>& render,
                   const std::function<bool(RenderedFile file)>& commit);

}  // namespace tolvane
