#include "engine/input/animated_cursor.h"

#include <algorithm>
#include <vector>

#include "engine/input/icon_file.h"
#include "platform/byte_order.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr size_t kFormHeaderBytes = 12;  // "RIFF", size, form type
constexpr size_t kChunkHeaderBytes = 8;  // identifier, size
constexpr size_t kHeaderChunkBytes = 36;
constexpr uint32_t kIconFlag = 1;      // frames are icon or cursor files
constexpr uint32_t kSequenceFlag = 2;  // a 'seq ' chunk orders the steps
constexpr uint16_t kCursorFileType = 2;

constexpr uint32_t kMaxFrames = 65535;
constexpr uint32_t kMaxSteps = 1u << 20;
// Chunks walked in the whole file.
constexpr size_t kMaxChunks = size_t{1} << 17;
// A frame is an icon file, and no larger than IconFile reads.
constexpr size_t kMaxFrameBytes = IconFile::kMaxFileBytes;

constexpr size_t kBitmapHeaderBytes = 40;
constexpr size_t kIconFileHeaderBytes = 6 + 16;

// A chunk identifier as it can be shown: four characters, the unprintable ones as '?'.
std::string Shown(std::string_view id) {
  std::string text(id);
  for (char& c : text)
    if (c < 0x20 || c > 0x7E) c = '?';
  return "'" + text + "'";
}

struct Chunk {
  std::string id;
  uint64_t dataAt = 0;
  uint32_t bytes = 0;
};

// Lists chunks, each bounded by the one that holds it, within a budget for the file.
class ChunkWalk {
 public:
  ChunkWalk(const ByteSource& source, const RunControl* control)
      : source_(source), control_(control) {}

  // The chunks from `at` to `end`, inside `container` (for reasons).
  Checked<std::vector<Chunk>> List(uint64_t at, uint64_t end, std::string_view container) {
    std::vector<Chunk> chunks;
    while (end - at >= kChunkHeaderBytes) {
      if (++chunksSeen_ > kMaxChunks)
        return Refusal{"the file holds more than " + std::to_string(kMaxChunks) + " chunks"};
      if (control_ && !control_->Running()) return Refusal{std::string(kStopped)};
      Checked<std::string> header = source_.Read(at, kChunkHeaderBytes);
      if (!header) return Refusal{header.reason()};
      Chunk chunk{header->substr(0, 4), at + kChunkHeaderBytes, ReadU32(*header, 4)};
      if (chunk.bytes > end - chunk.dataAt)
        return Refusal{"the " + Shown(chunk.id) + " chunk at offset " + HexNumber(at) +
                       " declares " + std::to_string(chunk.bytes) + " bytes, past the end of " +
                       std::string(container)};
      // Chunks start at even offsets; a pad byte missing at the very end is forgiven.
      at = std::min(end, chunk.dataAt + chunk.bytes + (chunk.bytes & 1));
      chunks.push_back(std::move(chunk));
    }
    return chunks;
  }

 private:
  const ByteSource& source_;
  const RunControl* control_;
  size_t chunksSeen_ = 0;
};

const Chunk* Find(const std::vector<Chunk>& chunks, std::string_view id) {
  const auto found =
      std::find_if(chunks.begin(), chunks.end(), [id](const Chunk& c) { return c.id == id; });
  return found == chunks.end() ? nullptr : &*found;
}

// One 32-bit value per step, from a 'rate' or 'seq ' chunk.
Checked<std::vector<uint32_t>> ReadSteps(const ByteSource& source, const Chunk& chunk,
                                         uint32_t steps) {
  if (steps == 0 || steps > kMaxSteps)
    return Refusal{"the header declares " + std::to_string(steps) + " steps (1 to " +
                   std::to_string(kMaxSteps) + " are read)"};
  if (chunk.bytes / 4 < steps)
    return Refusal{"the " + Shown(chunk.id) + " chunk holds " + std::to_string(chunk.bytes / 4) +
                   " steps, the header declares " + std::to_string(steps)};
  Checked<std::string> bytes = source.Read(chunk.dataAt, size_t{steps} * 4);
  if (!bytes) return Refusal{bytes.reason()};
  std::vector<uint32_t> values(steps);
  for (size_t i = 0; i < steps; ++i) values[i] = ReadU32(*bytes, 4 * i);
  return values;
}

// A raw frame, a bitmap as an icon entry stores it, as a one-image icon. Its height
// counts the mask when it is twice `frameHeight`, the height the cursor's header gives
// its frames; otherwise the frame has no mask and its height is doubled for the icon,
// whose reader takes missing mask rows as opaque. Everything past the header is left
// to that reader's checks.
Checked<std::string> IconOfRawFrame(std::string_view bitmap, uint32_t frameHeight) {
  if (bitmap.size() < kBitmapHeaderBytes)
    return Refusal{"a raw frame of " + std::to_string(bitmap.size()) +
                   " bytes, too short for a bitmap header"};
  const uint32_t headerBytes = ReadU32(bitmap, 0);
  if (headerBytes < kBitmapHeaderBytes || headerBytes > bitmap.size())
    return Refusal{"a raw frame that is not a bitmap (header of " + std::to_string(headerBytes) +
                   " bytes)"};
  const int64_t width = static_cast<int32_t>(ReadU32(bitmap, 4));
  const int64_t storedHeight = static_cast<int32_t>(ReadU32(bitmap, 8));
  const bool holdsMask = frameHeight > 0 && storedHeight == 2 * int64_t{frameHeight};
  const int64_t height = holdsMask ? storedHeight / 2 : storedHeight;
  // Checked here, where the size is the one the frame states: doubled for the icon it
  // would not be.
  constexpr int64_t kMaxSide = IconFile::kMaxSide;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    return Refusal{"a raw frame of " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels (an icon image has 1 to " + std::to_string(kMaxSide) + " a side)"};
  std::string icon;
  AppendU16(icon, 0);
  AppendU16(icon, 1);
  AppendU16(icon, 1);
  icon.push_back(static_cast<char>(width & 0xFF));
  icon.push_back(static_cast<char>(height & 0xFF));
  AppendU16(icon, 0);  // colour count, reserved
  AppendU16(icon, 1);
  AppendU16(icon, ReadU16(bitmap, 14));
  AppendU32(icon, static_cast<uint32_t>(bitmap.size()));
  AppendU32(icon, kIconFileHeaderBytes);
  icon += bitmap;
  if (!holdsMask) PutU32(icon, kIconFileHeaderBytes + 8, static_cast<uint32_t>(2 * height));
  return icon;
}

struct Frame {
  Chunk chunk;
  bool cursor = false;
  uint32_t delay = 0;
};

class AnimatedCursor final : public EmbeddedIcons {
 public:
  AnimatedCursor(std::shared_ptr<const ByteSource> source, std::vector<Frame> frames,
                 bool rawFrames, uint32_t frameHeight)
      : source_(std::move(source)),
        frames_(std::move(frames)),
        rawFrames_(rawFrames),
        frameHeight_(frameHeight) {}

  size_t Count() const override { return frames_.size(); }

  EmbeddedIcon Describe(size_t index) const override {
    const Frame& frame = frames_.at(index);
    return {std::to_string(index + 1), frame.delay, frame.cursor, {}};
  }

  EmbeddedSize Measure(size_t index) const override {
    const Chunk& chunk = frames_.at(index).chunk;
    return {.entries = 1,
            .bytes = chunk.bytes + (rawFrames_ ? kIconFileHeaderBytes : 0),
            .problem = TooLarge(index)};
  }

  Checked<EmbeddedIcon> Load(size_t index) const override {
    EmbeddedIcon icon = Describe(index);
    const Chunk& chunk = frames_[index].chunk;
    if (std::string problem = TooLarge(index); !problem.empty()) return Refusal{problem};
    Checked<std::string> bytes = source_->Read(chunk.dataAt, chunk.bytes);
    if (!bytes) return Refusal{bytes.reason()};
    if (!rawFrames_) {
      icon.iconFile = std::move(*bytes);
      return icon;
    }
    Checked<std::string> wrapped = IconOfRawFrame(*bytes, frameHeight_);
    if (!wrapped) return Refusal{"frame " + icon.label + " is " + wrapped.reason()};
    icon.iconFile = std::move(*wrapped);
    return icon;
  }

 private:
  // Why frame `index` is not read for its size; empty when it is.
  std::string TooLarge(size_t index) const {
    const uint32_t bytes = frames_[index].chunk.bytes;
    if (bytes <= kMaxFrameBytes) return {};
    return "frame " + std::to_string(index + 1) + " takes " + std::to_string(bytes) +
           " bytes; frames larger than " + std::to_string(kMaxFrameBytes >> 20) +
           " MiB are not read";
  }

  std::shared_ptr<const ByteSource> source_;
  std::vector<Frame> frames_;
  bool rawFrames_;
  uint32_t frameHeight_;  // as the header gives it; 0 when it gives none
};

}  // namespace

bool LooksLikeAni(std::string_view head) {
  return head.size() >= kFormHeaderBytes && head.starts_with("RIFF") && head.substr(8, 4) == "ACON";
}

Checked<std::unique_ptr<EmbeddedIcons>> ReadAnimatedCursor(
    std::shared_ptr<const ByteSource> source, const RunControl* control) {
  const uint64_t size = source->Size();
  Checked<std::string> form = source->Read(0, std::min<uint64_t>(size, kFormHeaderBytes));
  if (!form) return Refusal{form.reason()};
  if (!LooksLikeAni(*form))
    return Refusal{"not an animated cursor: its first bytes are not a RIFF form of type ACON"};
  // A form declared longer than the file (a size its writer got wrong) is read as far
  // as the file goes; its chunks are bounded by the file all the same.
  const uint64_t formEnd = std::min<uint64_t>(size, uint64_t{ReadU32(*form, 4)} + 8);
  ChunkWalk walk(*source, control);
  Checked<std::vector<Chunk>> top =
      walk.List(kFormHeaderBytes, std::max<uint64_t>(formEnd, kFormHeaderBytes), "the file");
  if (!top) return Refusal{top.reason()};

  const Chunk* header = Find(*top, "anih");
  if (!header) return Refusal{"the cursor has no 'anih' header chunk"};
  if (header->bytes < kHeaderChunkBytes)
    return Refusal{"the 'anih' header chunk holds " + std::to_string(header->bytes) +
                   " bytes, fewer than its " + std::to_string(kHeaderChunkBytes)};
  Checked<std::string> fields = source->Read(header->dataAt, kHeaderChunkBytes);
  if (!fields) return Refusal{fields.reason()};
  const uint32_t frameCount = ReadU32(*fields, 4);
  const uint32_t stepCount = ReadU32(*fields, 8);
  const uint32_t defaultDelay = ReadU32(*fields, 28);
  const uint32_t flags = ReadU32(*fields, 32);
  if (frameCount == 0) return Refusal{"the cursor declares no frames"};
  if (frameCount > kMaxFrames)
    return Refusal{"the cursor declares " + std::to_string(frameCount) + " frames (at most " +
                   std::to_string(kMaxFrames) + " are read)"};

  std::vector<Chunk> frameChunks;
  for (const Chunk& chunk : *top) {
    if (chunk.id != "LIST" || chunk.bytes < 4) continue;
    Checked<std::string> type = source->Read(chunk.dataAt, 4);
    if (!type) return Refusal{type.reason()};
    if (*type != "fram") continue;
    Checked<std::vector<Chunk>> inside =
        walk.List(chunk.dataAt + 4, chunk.dataAt + chunk.bytes, "the 'fram' list");
    if (!inside) return Refusal{inside.reason()};
    for (Chunk& frame : *inside)
      if (frame.id == "icon") frameChunks.push_back(std::move(frame));
    break;
  }
  if (frameChunks.size() < frameCount)
    return Refusal{"the cursor declares " + std::to_string(frameCount) + " frames but holds " +
                   std::to_string(frameChunks.size())};
  frameChunks.resize(frameCount);

  // Delays: per step from 'rate', the steps showing frames in the order of 'seq ' or,
  // without it, one step per frame.
  std::vector<uint32_t> rates;
  std::vector<uint32_t> sequence;
  if (const Chunk* rate = Find(*top, "rate")) {
    Checked<std::vector<uint32_t>> read = ReadSteps(*source, *rate, stepCount);
    if (!read) return Refusal{read.reason()};
    rates = std::move(*read);
  }
  const Chunk* order = Find(*top, "seq ");
  if (order && (flags & kSequenceFlag)) {
    Checked<std::vector<uint32_t>> read = ReadSteps(*source, *order, stepCount);
    if (!read) return Refusal{read.reason()};
    sequence = std::move(*read);
    for (size_t step = 0; step < sequence.size(); ++step)
      if (sequence[step] >= frameCount)
        return Refusal{"step " + std::to_string(step + 1) + " shows frame " +
                       std::to_string(uint64_t{sequence[step]} + 1) + " of " +
                       std::to_string(frameCount)};
  } else {
    for (uint32_t frame = 0; frame < std::min<size_t>(frameCount, rates.size()); ++frame)
      sequence.push_back(frame);
  }

  const bool rawFrames = (flags & kIconFlag) == 0;
  std::vector<Frame> listed;
  for (Chunk& chunk : frameChunks) {
    Frame frame{std::move(chunk), false, defaultDelay};
    if (!rawFrames && frame.chunk.bytes >= 4) {
      Checked<std::string> type = source->Read(frame.chunk.dataAt + 2, 2);
      if (!type) return Refusal{type.reason()};
      frame.cursor = ReadU16(*type, 0) == kCursorFileType;
    }
    listed.push_back(std::move(frame));
  }
  // Each frame takes the delay of the first step that shows it.
  for (size_t step = sequence.size(); step-- > 0;)
    if (step < rates.size()) listed[sequence[step]].delay = rates[step];
  return std::unique_ptr<EmbeddedIcons>(std::make_unique<AnimatedCursor>(
      std::move(source), std::move(listed), rawFrames, ReadU32(*fields, 16)));
}

}  // namespace tolvane
