// Animated cursors (.ani): a RIFF form of type ACON holding an 'anih' header, an
// optional 'rate' chunk of delays and 'seq ' chunk of steps, and a 'LIST' of type
// 'fram' whose 'icon' chunks are the frames.
//
// A frame is normally a whole cursor or icon file and is handed on as it is, for
// IconFile to check and read. A cursor whose header lacks the icon flag holds raw
// frames instead, each a bitmap as an icon entry stores it (with its mask when the
// height counts one); they are wrapped as one-image icons, and IconFile checks them as
// it checks any icon's bitmap. Every chunk is bounded by the one that holds it, and the
// header's counts by what the file holds, so that no count or size in the file makes
// the reader allocate or walk more than the file gives.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/run_control.h"
#include "engine/input/byte_source.h"
#include "engine/input/embedded_icon.h"

namespace tolvane {

// True when `head`, the first bytes of a file, begins a RIFF form of type ACON.
bool LooksLikeAni(std::string_view head);

// Walks the chunks and lists the frames in the order the file stores them, each with
// the delay of the first step that shows it (the header's delay when no 'rate' chunk
// gives one). Refused with the reason when the file is not an animated cursor, a chunk
// runs past the chunk that holds it, or the header's counts do not fit what the file
// holds (at most 65 535 frames and 2^20 steps are read), or `control` stops the run
// (kStopped). Loading a frame is refused when it takes more than IconFile reads or,
// raw, has no bitmap header or states a size no icon image has.
Checked<std::unique_ptr<EmbeddedIcons>> ReadAnimatedCursor(
    std::shared_ptr<const ByteSource> source, const RunControl* control = nullptr);

}  // namespace tolvane
