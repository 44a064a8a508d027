// Icons held inside files of other kinds: the icon and cursor groups of a Windows
// program, the frames of an animated cursor. Each is handed on as a complete icon or
// cursor file, so that IconFile reads it with the checks and decoding of any icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/checked.h"

namespace tolvane {

struct EmbeddedIcon {
  // A group's resource name or number ("MAINICON", "101"); a frame's number from 1.
  std::string label;
  // Frames only: how long the frame shows, in jiffies (1/60 s).
  std::optional<uint32_t> delayJiffies;
  // The file is a cursor (.cur) rather than an icon (.ico).
  bool cursor = false;
  // The whole .ico or .cur file; empty in a description.
  std::string iconFile;
};

// What loading an icon takes, found from its directory before any of its images is
// read: the directory entries looked up (every one, or up to and with the one that
// fails) and the bytes of its icon file; why it cannot be loaded, when that shows by
// then.
struct EmbeddedSize {
  size_t entries = 0;
  uint64_t bytes = 0;
  std::string problem{};
};

// The icons of one file, in the file's order. Describing and measuring them is cheap;
// each icon file is read or rebuilt only when it is loaded, so a file holding thousands
// of them costs the memory of one.
class EmbeddedIcons {
 public:
  virtual ~EmbeddedIcons() = default;

  virtual size_t Count() const = 0;

  // Label, delay and kind of one icon, without its file.
  virtual EmbeddedIcon Describe(size_t index) const = 0;

  // What loading one icon takes (see EmbeddedSize).
  virtual EmbeddedSize Measure(size_t index) const = 0;

  // The icon with its file; refused with the reason when its part of the file is
  // malformed, which leaves the others readable.
  virtual Checked<EmbeddedIcon> Load(size_t index) const = 0;
};

}  // namespace tolvane
