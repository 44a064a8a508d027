// Animated cursors (.ani): a RIFF form of type ACON holding an 'anih' header, an
// optional 'rate' chunk of delays and 'seq ' chunk of steps, and a 'LIST' of type
// 'fram' whose 'icon' chunks are the frames.
//
// A frame is normally a whole cursor or icon file and is handed on as it is, for
// IconFile to check and read. A cursor whose header lacks the icon flag holds raw
// frames instead, each a bitmap as an icon entry stores it; those that are well formed
// are wrapped as one-image icons. Every chunk is bounded by the one that holds it, and
// the header's counts by what the file holds, so that no count or size in the file
// makes the reader allocate or walk more than the file gives.
#pragma once

#include <memory>
#include <string_view>

#include "engine/byte_source.h"
#include "engine/embedded_icon.h"
#include "engine/icon_file.h"

namespace tolvane {

// True when `head`, the first bytes of a file, begins a RIFF form of type ACON.
bool LooksLikeAni(std::string_view head);

class AnimatedCursor final : public EmbeddedIcons {
 public:
  static constexpr uint32_t kMaxFrames = 65535;
  static constexpr uint32_t kMaxSteps = 1u << 20;
  // Chunks walked in the whole file.
  static constexpr size_t kMaxChunks = size_t{1} << 17;
  // A frame is an icon file, and no larger than IconFile reads.
  static constexpr size_t kMaxFrameBytes = IconFile::kMaxFileBytes;

  // Walks the chunks and lists the frames in the order the file stores them, each with
  // the delay of the first step that shows it (the header's delay when no 'rate' chunk
  // gives one). Refused with the reason when the file is not an animated cursor, a
  // chunk runs past the chunk that holds it, or the header's counts do not fit what
  // the file holds.
  static Checked<AnimatedCursor> Read(std::shared_ptr<const ByteSource> source);

  AnimatedCursor(AnimatedCursor&&) noexcept;
  AnimatedCursor& operator=(AnimatedCursor&&) noexcept;
  ~AnimatedCursor() override;

  size_t Count() const override;
  EmbeddedIcon Describe(size_t index) const override;
  // Reads one frame; a raw frame is refused when it is not a well-formed bitmap.
  Checked<EmbeddedIcon> Load(size_t index) const override;

 private:
  struct State;
  explicit AnimatedCursor(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tolvane
