/*
 * Opens one input file and presents its images as one numbered list, whatever holds them. The
 * first bytes choose the path: an icon or cursor becomes a single IconFile in icon_, and a program
 * or animated cursor becomes an Embedded in embedded_. For an Embedded, List reads every group or
 * frame once, up front, and records each image's facts, so counting and naming never reread the
 * file. Decode later rereads only the part an image belongs to, keeping one part at a time. Each
 * public accessor forwards to icon_ when embedded_ is empty, and otherwise answers from Embedded's
 * recorded images.
 */
#include "engine/input/input_images.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/input/animated_cursor.h"
#include "engine/input/pe_resources.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

// Groups may share their icons, so rebuilding every group may read more than the file
// holds; not more than this many times its size, and this much besides.
constexpr uint64_t kRebuiltBytesPerFileByte = 4;
// For a 10 MiB file, the rebuilt budget is 4 × 10 + 256 = 296 MiB.
constexpr uint64_t kRebuiltBytesBesides = uint64_t{256} << 20;

// Counted(1, "group") gives "1 group"; Counted(0, "image") and Counted(3, "image") give "0 images"
// and "3 images".
std::string Counted(size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

// A program's groups or an animated cursor's frames, with the facts of each of their
// images, and the one group or frame last read.
struct InputImages::Embedded {
  // One entry per image of a part that read, or a single entry with inPart -1 for a part that did
  // not, carrying that part's reason.
  struct Image {
    size_t part = 0;         // the group or frame
    int inPart = 0;          // its number in the part's icon file; -1 when the part fails
    IconFile::ImageFacts facts{};
    // Copied from IconFile while listing, so these queries need no reread of the part.
    int64_t pixels = 0;
    int32_t depth = 0;
    std::string problem{};
  };

  InputContainer container = InputContainer::Program;
  std::unique_ptr<EmbeddedIcons> parts;
  std::vector<Image> images;

  // Guards readPart and readIcon across Decode calls; they are mutable because Decode is const.
  mutable std::mutex readLock;
  // Names the part whose IconFile readIcon holds. The two are reset together, so after a failed
  // reread neither is set.
  mutable std::optional<size_t> readPart;
  mutable std::optional<IconFile> readIcon;

  // The icon file of `part`; the reason when it does not load or IconFile refuses it.
  Checked<IconFile> Read(size_t part) const {
    Checked<EmbeddedIcon> loaded = parts->Load(part);
    if (!loaded) return loaded.refusal();
    return IconFile::FromBytes(loaded->iconFile);
  }

  // Measures every part from its directories, then lists the images of every part,
  // reading each once; the reason when they list too many images, take too many bytes,
  // or `reading` gives the file up.
  std::optional<std::string> List(uint64_t sourceBytes, const ReadingControl& reading) {
    // Without a RunControl, the reading never stops.
    const auto stopped = [&reading] { return reading.control && !reading.control->Running(); };
    const uint64_t budget = kRebuiltBytesPerFileByte * sourceBytes + kRebuiltBytesBesides;
    std::vector<std::string> problems(parts->Count());
    uint64_t rebuilt = 0;
    uint64_t entries = 0;
    uint64_t largest = 0;
    // First pass: only directories are measured. Entries and bytes add up over every part, failing
    // ones included, so the limits refuse a file before any part is rebuilt.
    for (size_t part = 0; part < parts->Count(); ++part) {
      if (stopped()) return std::string(kStopped);
      EmbeddedSize size = parts->Measure(part);
      entries += size.entries;
      rebuilt += size.bytes;
      if (entries > kMaxImages)
        return "its groups list more than " + std::to_string(kMaxImages) + " images";
      if (rebuilt > budget)
        return "its icons take more than " + std::to_string(budget >> 20) +
               " MiB when read one by one";
      // Only parts that measured cleanly count towards the largest size passed to holdPart.
      if (size.problem.empty()) largest = std::max(largest, size.bytes);
      problems[part] = std::move(size.problem);
    }
    // holdPart is asked once, with the largest single part, because only one part is held at a
    // time.
    if (reading.holdPart && !reading.holdPart(largest)) return std::string(kStopped);
    for (size_t part = 0; part < parts->Count(); ++part) {
      if (stopped()) return std::string(kStopped);
      if (!problems[part].empty()) {
        images.push_back({.part = part, .inPart = -1, .problem = std::move(problems[part])});
        continue;
      }
      // The part read last stays for the first image decoded from it; one at a time.
      readIcon.reset();
      readPart.reset();
      Checked<IconFile> icon = Read(part);
      if (!icon) {
        images.push_back({.part = part, .inPart = -1, .problem = icon.reason()});
        continue;
      }
      // Checked before appending, so images never grows past kMaxImages.
      if (images.size() + static_cast<size_t>(icon->ImageCount()) > kMaxImages)
        return "it holds more than " + std::to_string(kMaxImages) + " images";
      for (int index = 0; index < icon->ImageCount(); ++index)
        images.push_back({.part = part,
                          .inPart = index,
                          .facts = icon->Facts(index),
                          .pixels = icon->PixelCount(index),
                          .depth = icon->StoredDepth(index),
                          .problem = icon->Problem(index)});
      // The last part that read stays held, so a first decode from it needs no reread.
      readIcon = *std::move(icon);
      readPart = part;
    }
    return std::nullopt;
  }

  Checked<ImageHandle> Decode(const Image& image) const {
    // An image listed as failed is refused with its recorded reason, without touching the file.
    if (image.inPart < 0 || !image.problem.empty()) return Refusal{image.problem};
    const std::lock_guard lock(readLock);
    // An empty readPart compares unequal to any part, so the part is always read when nothing is
    // held.
    if (readPart != image.part) {
      readIcon.reset();
      readPart.reset();
      Checked<IconFile> icon = Read(image.part);
      // On failure nothing stays held, and the next Decode reads again.
      if (!icon) return icon.refusal();
      readIcon = *std::move(icon);
      readPart = image.part;
    }
    return readIcon->DecodeImage(image.inPart);
  }
};

InputImages::InputImages(IconFile icon) : icon_(std::make_unique<IconFile>(std::move(icon))) {}
InputImages::InputImages(std::unique_ptr<Embedded> embedded) : embedded_(std::move(embedded)) {}
InputImages::InputImages(InputImages&&) noexcept = default;
InputImages& InputImages::operator=(InputImages&&) noexcept = default;
InputImages::~InputImages() = default;

Checked<InputImages> InputImages::Open(const std::string& path, const ReadingControl& reading) {
  // A file shorter than kContainerHeadBytes yields a shorter head, which ContainerOf still
  // classifies.
  const std::optional<std::string> head = ReadFileBytes(path, kContainerHeadBytes);
  // A file that cannot be read is left to the icon reader, which says why.
  if (!head || ContainerOf(*head) == InputContainer::Icon) {
    Checked<IconFile> icon = IconFile::Open(path);
    if (!icon) return icon.refusal();
    return InputImages(*std::move(icon));
  }
  // Programs and animated cursors are read through a cache over the file, not loaded whole.
  Checked<std::unique_ptr<FileBytes>> source = FileBytes::Open(path);
  if (!source) return source.refusal();
  return FromSource(
      std::make_shared<CachedBytes>(std::shared_ptr<const ByteSource>(*std::move(source))),
      reading);
}

Checked<InputImages> InputImages::FromSource(std::shared_ptr<const ByteSource> source,
                                             const ReadingControl& reading) {
  const uint64_t size = source->Size();
  // Clamped to the source's size so that a short source is still read.
  Checked<std::string> head = source->Read(0, std::min<uint64_t>(size, kContainerHeadBytes));
  if (!head) return head.refusal();
  auto embedded = std::make_unique<Embedded>();
  embedded->container = ContainerOf(*head);
  if (embedded->container == InputContainer::Icon) {
    // The icon size limit is enforced here, before the whole source is read into memory.
    if (size > IconFile::kMaxFileBytes)
      return Refusal{"the file holds " + std::to_string(size) + " bytes; icons larger than " +
                     std::to_string(IconFile::kMaxFileBytes >> 20) + " MiB are not read"};
    // The cast cannot truncate, since size is at most kMaxFileBytes after the check above.
    Checked<std::string> bytes = source->Read(0, static_cast<size_t>(size));
    if (!bytes) return bytes.refusal();
    Checked<IconFile> icon = IconFile::FromBytes(*bytes);
    if (!icon) return icon.refusal();
    return InputImages(*std::move(icon));
  }
  Checked<std::unique_ptr<EmbeddedIcons>> parts =
      embedded->container == InputContainer::Program
          ? ReadProgramIcons(source, reading.control)
          : ReadAnimatedCursor(source, reading.control);
  if (!parts) return parts.refusal();
  embedded->parts = *std::move(parts);
  // A reason from List, including kStopped, becomes the refusal.
  if (std::optional<std::string> problem = embedded->List(size, reading)) return Refusal{*problem};
  return InputImages(std::move(embedded));
}

InputContainer InputImages::container() const {
  return embedded_ ? embedded_->container : InputContainer::Icon;
}

int InputImages::ImageCount() const {
  return embedded_ ? static_cast<int>(embedded_->images.size()) : icon_->ImageCount();
}

std::string InputImages::ReadAs() const {
  // A plain icon or cursor reports nothing; only PNG data read as an icon is named.
  if (!embedded_) return icon_->ReadFromPng() ? "one-image icon" : "";
  const size_t parts = embedded_->parts->Count();
  const std::string images = Counted(embedded_->images.size(), "image");
  return embedded_->container == InputContainer::Program
             ? "program, " + images + " in " + Counted(parts, "group")
             : "animated cursor, " + images + " in " + Counted(parts, "frame");
}

std::string InputImages::Origin(int index) const {
  // An index out of range gives an empty origin, as an icon's image does.
  if (!embedded_ || index < 0 || index >= ImageCount()) return {};
  const EmbeddedIcon part = embedded_->parts->Describe(embedded_->images[static_cast<size_t>(index)].part);
  if (embedded_->container == InputContainer::Program)
    return (part.cursor ? "cursor group " : "icon group ") + part.label;
  std::string origin = "frame " + part.label;
  // Delays count jiffies, sixtieths of a second.
  if (part.delayJiffies)
    origin += ", delay " + std::to_string(std::llround(*part.delayJiffies * 1000.0 / 60.0)) + " ms";
  return origin;
}

IconFile::ImageFacts InputImages::Facts(int index) const {
  if (!embedded_) return icon_->Facts(index);
  if (index < 0 || index >= ImageCount()) return {};
  return embedded_->images[static_cast<size_t>(index)].facts;
}

int64_t InputImages::PixelCount(int index) const {
  if (!embedded_) return icon_->PixelCount(index);
  if (index < 0 || index >= ImageCount()) return 0;
  return embedded_->images[static_cast<size_t>(index)].pixels;
}

std::pair<uint32_t, uint32_t> InputImages::Size(int index) const {
  if (!embedded_) return icon_->Size(index);
  // PixelCount is 0 both for an out-of-range index and for a malformed image, so this test also
  // keeps the indexing below in range.
  if (PixelCount(index) == 0) return {0, 0};
  const IconFile::ImageFacts& facts = embedded_->images[static_cast<size_t>(index)].facts;
  return {facts.width, facts.height};
}

int32_t InputImages::StoredDepth(int index) const {
  if (!embedded_) return icon_->StoredDepth(index);
  if (index < 0 || index >= ImageCount()) return 0;
  return embedded_->images[static_cast<size_t>(index)].depth;
}

std::string InputImages::Problem(int index) const {
  if (!embedded_) return icon_->Problem(index);
  // Out of range for the embedded list gives a reason, never an empty string that would read as
  // passing.
  if (index < 0 || index >= ImageCount()) return "no such image";
  return embedded_->images[static_cast<size_t>(index)].problem;
}

Checked<ImageHandle> InputImages::DecodeImage(int index) const {
  if (!embedded_) return icon_->DecodeImage(index);
  if (index < 0 || index >= ImageCount()) return Refusal{"no such image"};
  return embedded_->Decode(embedded_->images[static_cast<size_t>(index)]);
}

}  // namespace tolvane
