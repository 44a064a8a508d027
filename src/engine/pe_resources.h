// The icon and cursor groups of a Windows program or library (a PE file: .exe, .dll,
// .icl, .ocx, .cpl, .scr), read from its resources.
//
// Programs come from anywhere, so nothing in them is trusted: the DOS and PE headers,
// the section table and the three levels of the resource tree (type, name, language)
// are checked as they are walked, every offset, size and count against the file and
// the section that holds it, and a tree that points back into itself is refused. An
// icon group (resource type 14) lists icons (type 3) by number, a cursor group (12)
// lists cursors (1); each group is rebuilt as the .ico or .cur file it came from, one
// group at a time, for IconFile to read.
#pragma once

#include <memory>
#include <string_view>

#include "engine/byte_source.h"
#include "engine/embedded_icon.h"
#include "engine/icon_file.h"

namespace tolvane {

// True when `head`, the first bytes of a file, begins as DOS and Windows programs do.
// Such a file may still be a plain DOS or a 16-bit program; reading it says so.
bool LooksLikePe(std::string_view head);

class ProgramIcons final : public EmbeddedIcons {
 public:
  // Directory entries walked in the whole tree; real programs hold a few thousand.
  static constexpr size_t kMaxTreeEntries = size_t{1} << 20;
  static constexpr size_t kMaxGroups = 65535;
  // Longer resource names are cut in labels.
  static constexpr size_t kMaxLabelUnits = 64;
  // A rebuilt group is an icon file, and no larger than IconFile reads.
  static constexpr size_t kMaxGroupBytes = IconFile::kMaxFileBytes;

  // Walks the headers and the resource tree and lists the groups: icon groups first,
  // then cursor groups, each in the tree's order, one entry per language a group has.
  // Refused with the reason when the file is not a 32- or 64-bit Windows program, a
  // header or the tree is malformed, or the program holds no icon or cursor group.
  static Checked<ProgramIcons> Read(std::shared_ptr<const ByteSource> source);

  ProgramIcons(ProgramIcons&&) noexcept;
  ProgramIcons& operator=(ProgramIcons&&) noexcept;
  ~ProgramIcons() override;

  size_t Count() const override;
  EmbeddedIcon Describe(size_t index) const override;
  // Rebuilds one group. Refused when its directory is cut short, one of its images
  // names an icon or cursor the program does not hold or whose bytes lie outside the
  // file, or the group would take more than kMaxGroupBytes.
  Checked<EmbeddedIcon> Load(size_t index) const override;

 private:
  struct State;
  explicit ProgramIcons(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tolvane
