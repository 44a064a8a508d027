// The icon and cursor groups of a Windows program or library (a PE file: .exe, .dll,
// .icl, .ocx, .cpl, .scr), read from its resources.
//
// Programs come from anywhere, so nothing in them is trusted: the DOS and PE headers,
// the section table and the three levels of the resource tree (type, name, language)
// are checked as they are walked, every offset, size and count against the file and
// the section that holds it; a tree that points back into itself, or that holds more
// than a million entries or 65 535 groups, is refused. An icon group (resource type 14)
// lists icons (type 3) by number, a cursor group (12) lists cursors (1), found through
// an index of every icon and cursor by number and language made once per file; each
// group is rebuilt as the .ico or .cur file it came from, one group at a time, an image
// it names several times held once, and no larger than IconFile reads, for IconFile
// to read.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/run_control.h"
#include "engine/input/byte_source.h"
#include "engine/input/embedded_icon.h"

namespace tolvane {

// True when `head`, the first bytes of a file, begins as DOS and Windows programs do.
// Such a file may still be a plain DOS or a 16-bit program; reading it says so.
bool LooksLikePe(std::string_view head);

// Walks the headers and the resource tree and lists the groups: icon groups first (the
// first of them is the program's own icon), then cursor groups, each in the tree's
// order, one for each language a group has. Labels are resource names (cut at 64
// characters) or numbers, with the language when a group has several. Refused with
// the reason when the file is not a 32- or 64-bit Windows program, a header or the
// tree is malformed, or the program holds no icon or cursor group. Loading a group is
// refused when its directory is cut short, one of its images names an icon or cursor
// the program does not hold or whose bytes lie outside the file, or the group would
// take more than IconFile reads. The walk gives up, with kStopped, when `control`
// stops the run.
Checked<std::unique_ptr<EmbeddedIcons>> ReadProgramIcons(std::shared_ptr<const ByteSource> source,
                                                         const RunControl* control = nullptr);

}  // namespace tolvane
