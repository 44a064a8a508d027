// Rendering files on a pool of threads while they are committed one at a time, in input
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/run/render_file.h"
#include "engine/core/run_control.h"

namespace tolvane {

// Renders `count` files on `threads` threads and hands each result to `commit`, in input
// order and one at a time. `render(index, convertedBefore)` runs on a pool thread;
// `convertedBefore` is the number of files converted before it if every file that is
// not yet committed converts. At most `window` files are in flight (rendering or
// waiting for their turn), so memory and temporary files stay bounded by the pool, not
// by the batch. `commit` returns whether the file was converted.
//
// There is no thread of its own for committing, so that the pool's threads are all the
// run needs: the thread that finds the oldest file rendered commits it, and every file
// after it that is rendered by then, while the others go on rendering. Each commit
// happens after the one before it (the pool's lock orders them), though not always on
// the same thread.
//
// Before each file the threads wait while the run is paused, and so does the commit.
// When the run is cancelled no new file starts, committing stops after the file it is
// on, and the renders that were given up (those that a stop interrupted among them) are
// destroyed, which removes their temporary files. With one thread everything runs on the calling thread, one file after the
// other; otherwise the calling thread waits until the pool is done.
void RenderInOrder(size_t count, int threads, size_t window, RunControl& control,
                   const std::function<RenderedFile(size_t index, int64_t convertedBefore)>& render,
                   const std::function<bool(RenderedFile file)>& commit);

}  // namespace tolvane
