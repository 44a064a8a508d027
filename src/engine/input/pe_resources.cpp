#include "engine/input/pe_resources.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "engine/input/icon_file.h"
#include "platform/byte_order.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

// Resource types.
constexpr uint16_t kCursorType = 1;
constexpr uint16_t kIconType = 3;
constexpr uint16_t kCursorGroupType = 12;
constexpr uint16_t kIconGroupType = 14;

constexpr size_t kDosHeaderBytes = 64;
constexpr size_t kNewHeaderPointerAt = 0x3C;
constexpr size_t kCoffHeaderBytes = 20;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kResourceDirectoryIndex = 2;
constexpr size_t kSectionHeaderBytes = 40;

constexpr size_t kTreeDirectoryBytes = 16;
constexpr size_t kTreeEntryBytes = 8;
constexpr size_t kTreeDataEntryBytes = 16;
constexpr uint32_t kHighBit = 0x80000000;
constexpr int kTreeLevels = 3;  // type, name, language

// Directory entries walked in the whole tree; real programs hold a few thousand.
constexpr size_t kMaxTreeEntries = size_t{1} << 20;
constexpr size_t kMaxGroups = 65535;
// Longer resource names are cut in labels.
constexpr size_t kMaxLabelUnits = 64;
// A rebuilt group is an icon file, and no larger than IconFile reads.
constexpr size_t kMaxGroupBytes = IconFile::kMaxFileBytes;

constexpr size_t kGroupHeaderBytes = 6;
constexpr size_t kGroupEntryBytes = 14;
constexpr size_t kIconHeaderBytes = 6;
constexpr size_t kIconEntryBytes = 16;
constexpr size_t kHotSpotBytes = 4;

// A section's bytes as the file holds them.
struct Section {
  uint32_t virtualAddress = 0;
  uint32_t bytes = 0;  // what both the file and the section's declared sizes hold
  uint32_t fileOffset = 0;
};

// Bytes given by their address in the loaded program, as a resource data entry names
// them.
struct Span {
  uint32_t address = 0;
  uint32_t bytes = 0;
};

// Where a span lies in the file: inside the data of one section.
struct Located {
  uint64_t at = 0;           // file offset
  uint32_t sectionLeft = 0;  // bytes from there to the end of the section's data
};

Checked<Located> Locate(const std::vector<Section>& sections, Span span) {
  for (const Section& section : sections) {
    if (span.address < section.virtualAddress ||
        span.address - section.virtualAddress >= section.bytes)
      continue;
    const uint32_t into = span.address - section.virtualAddress;
    if (span.bytes > section.bytes - into)
      return Refusal{"its " + std::to_string(span.bytes) + " bytes at address " +
                     HexNumber(span.address) + " run past the end of their section"};
    return Located{uint64_t{section.fileOffset} + into, section.bytes - into};
  }
  return Refusal{"its bytes at address " + HexNumber(span.address) +
                 " lie in no section that the file holds"};
}

// One icon or cursor of the program, found by its number.
struct ImageResource {
  uint16_t id = 0;
  uint16_t language = 0;
  Span span;
};

// The icons or cursors of a program by number and language, sorted once so that each
// of a group's entries is found in logarithmic time however many languages a number
// has: a group takes its images in its own language, else the first the tree lists.
class ImageIndex {
 public:
  // `images` in the tree's order.
  explicit ImageIndex(std::vector<ImageResource> images) {
    std::ranges::stable_sort(images, {}, &ImageResource::id);
    for (const ImageResource& image : images)
      if (firstOfId_.empty() || firstOfId_.back().id != image.id) firstOfId_.push_back(image);
    std::ranges::stable_sort(images, {}, Key);
    byLanguage_ = std::move(images);
  }

  const ImageResource* Find(uint16_t id, uint16_t language) const {
    const auto same = std::ranges::lower_bound(byLanguage_, std::pair(id, language), {}, Key);
    if (same != byLanguage_.end() && same->id == id && same->language == language) return &*same;
    const auto first = std::ranges::lower_bound(firstOfId_, id, {}, &ImageResource::id);
    return first != firstOfId_.end() && first->id == id ? &*first : nullptr;
  }

 private:
  static std::pair<uint16_t, uint16_t> Key(const ImageResource& image) {
    return {image.id, image.language};
  }

  std::vector<ImageResource> byLanguage_;  // by number, then language, then tree order
  std::vector<ImageResource> firstOfId_;   // the first of each number in the tree's order
};

struct GroupResource {
  std::string label;
  bool cursor = false;
  uint16_t language = 0;
  Span span;
};

struct Headers {
  std::vector<Section> sections;
  uint64_t treeAt = 0;     // file offset of the resource tree's root
  uint64_t treeBytes = 0;  // from there to the end of its section
};

// The DOS header, the PE headers and the section table, up to the resource tree.
Checked<Headers> ReadHeaders(const ByteSource& source) {
  const uint64_t size = source.Size();
  if (size < 2) return Refusal{"not a program: the file is shorter than a DOS header"};
  Checked<std::string> dos = source.Read(0, std::min<uint64_t>(size, kDosHeaderBytes));
  if (!dos) return Refusal{dos.reason()};
  if (!dos->starts_with("MZ")) return Refusal{"not a program: its first bytes are not MZ"};
  if (dos->size() < kDosHeaderBytes) return Refusal{"the DOS header is cut short"};

  const uint32_t peAt = ReadU32(*dos, kNewHeaderPointerAt);
  std::string signature;
  if (peAt < size)
    if (Checked<std::string> read = source.Read(peAt, std::min<uint64_t>(4, size - peAt)))
      signature = *read;
  if (signature.starts_with("NE"))
    return Refusal{"a 16-bit Windows program (NE); only 32- and 64-bit programs are read"};
  if (signature.starts_with("LE") || signature.starts_with("LX"))
    return Refusal{"a driver or OS/2 program (" + signature.substr(0, 2) +
                   "); only 32- and 64-bit Windows programs are read"};
  if (signature != std::string_view("PE\0\0", 4))
    return Refusal{"a DOS program: no Windows program header follows its DOS header"};

  Checked<std::string> coff = source.Read(uint64_t{peAt} + 4, kCoffHeaderBytes);
  if (!coff) return Refusal{"the PE header is cut short"};
  const uint16_t sectionCount = ReadU16(*coff, 2);
  const uint16_t optionalBytes = ReadU16(*coff, 16);
  const uint64_t optionalAt = uint64_t{peAt} + 4 + kCoffHeaderBytes;
  Checked<std::string> optionalHeader = source.Read(optionalAt, optionalBytes);
  if (!optionalHeader)
    return Refusal{"the optional header of " + std::to_string(optionalBytes) +
                   " bytes runs past the end of the file"};
  if (optionalHeader->size() < 2) return Refusal{"the program has no optional header"};
  const uint16_t magic = ReadU16(*optionalHeader, 0);
  if (magic != kPe32Magic && magic != kPe32PlusMagic)
    return Refusal{"an optional header of unknown kind " + HexNumber(magic)};
  // The tables of data directories follow fields that are wider in 64-bit programs.
  const size_t countAt = magic == kPe32Magic ? 92 : 108;
  const size_t directoriesAt = countAt + 4;
  const size_t resourceAt = directoriesAt + kResourceDirectoryIndex * 8;
  if (optionalHeader->size() < resourceAt + 8 ||
      ReadU32(*optionalHeader, countAt) <= kResourceDirectoryIndex)
    return Refusal{"the program holds no resources"};
  const uint32_t treeAddress = ReadU32(*optionalHeader, resourceAt);
  if (treeAddress == 0) return Refusal{"the program holds no resources"};

  if (sectionCount == 0) return Refusal{"the program has no sections"};
  Checked<std::string> table =
      source.Read(optionalAt + optionalBytes, size_t{sectionCount} * kSectionHeaderBytes);
  if (!table)
    return Refusal{"the section table of " + std::to_string(sectionCount) +
                   " sections runs past the end of the file"};
  Headers headers;
  for (size_t i = 0; i < sectionCount; ++i) {
    const size_t at = i * kSectionHeaderBytes;
    const uint32_t virtualBytes = ReadU32(*table, at + 8);
    Section section{ReadU32(*table, at + 12), ReadU32(*table, at + 16), ReadU32(*table, at + 20)};
    // Bytes past the section's virtual size are not loaded; bytes past the file's end
    // are not there.
    if (virtualBytes != 0) section.bytes = std::min(section.bytes, virtualBytes);
    section.bytes =
        section.fileOffset >= size
            ? 0
            : static_cast<uint32_t>(std::min<uint64_t>(section.bytes, size - section.fileOffset));
    headers.sections.push_back(section);
  }
  Checked<Located> tree = Locate(headers.sections, {treeAddress, 1});
  if (!tree) return Refusal{"the resource tree is not in the file: " + tree.reason()};
  headers.treeAt = tree->at;
  headers.treeBytes = tree->sectionLeft;
  return headers;
}

// One entry of a directory of the resource tree.
struct TreeEntry {
  bool named = false;
  uint16_t id = 0;
  uint32_t nameAt = 0;  // tree offset of the name, when named
  bool directory = false;
  uint32_t target = 0;  // tree offset of the subdirectory or data entry
};

// Reads the tree with every offset bounded by the resource section, each directory
// entered once, and a budget of entries for the whole walk.
class TreeWalk {
 public:
  TreeWalk(const ByteSource& source, const Headers& headers) : source_(source), headers_(headers) {}

  // The entries of the directory at `at`, whose ancestors are `path`.
  Checked<std::vector<TreeEntry>> Enter(uint32_t at, const std::vector<uint32_t>& path) {
    if (std::find(path.begin(), path.end(), at) != path.end())
      return Refusal{"resource tree loops at offset " + HexNumber(FileOffset(at))};
    if (!entered_.insert(at).second)
      return Refusal{"the resource directory at offset " + HexNumber(FileOffset(at)) +
                     " is reached twice"};
    Checked<std::string> head = ReadTree(at, kTreeDirectoryBytes, "resource directory");
    if (!head) return Refusal{head.reason()};
    const size_t count = size_t{ReadU16(*head, 12)} + ReadU16(*head, 14);
    entriesSeen_ += count;
    if (entriesSeen_ > kMaxTreeEntries)
      return Refusal{"the resource tree holds more than " + std::to_string(kMaxTreeEntries) +
                     " entries"};
    Checked<std::string> directory =
        ReadTree(at, kTreeDirectoryBytes + count * kTreeEntryBytes,
                 "resource directory of " + std::to_string(count) + " entries");
    if (!directory) return Refusal{directory.reason()};
    std::vector<TreeEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
      const size_t entryAt = kTreeDirectoryBytes + i * kTreeEntryBytes;
      const uint32_t name = ReadU32(*directory, entryAt);
      const uint32_t target = ReadU32(*directory, entryAt + 4);
      entries[i] = {(name & kHighBit) != 0, static_cast<uint16_t>(name & 0xFFFF), name & ~kHighBit,
                    (target & kHighBit) != 0, target & ~kHighBit};
    }
    return entries;
  }

  // A resource name as a label, cut at kMaxLabelUnits.
  Checked<std::string> Name(uint32_t at) {
    Checked<std::string> length = ReadTree(at, 2, "resource name");
    if (!length) return Refusal{length.reason()};
    const size_t units = ReadU16(*length, 0);
    const size_t kept = std::min(units, kMaxLabelUnits);
    Checked<std::string> name = ReadTree(uint64_t{at} + 2, 2 * units, "resource name");
    if (!name) return Refusal{name.reason()};
    std::string label = Utf16LeToUtf8(std::string_view(*name).substr(0, 2 * kept));
    return kept < units ? label + "…" : label;
  }

  Checked<Span> Data(uint32_t at) {
    Checked<std::string> entry = ReadTree(at, kTreeDataEntryBytes, "resource data entry");
    if (!entry) return Refusal{entry.reason()};
    return Span{ReadU32(*entry, 0), ReadU32(*entry, 4)};
  }

  uint64_t FileOffset(uint64_t at) const { return headers_.treeAt + at; }

 private:
  Checked<std::string> ReadTree(uint64_t at, size_t bytes, const std::string& what) {
    if (at > headers_.treeBytes || bytes > headers_.treeBytes - at)
      return Refusal{"the " + what + " at offset " + HexNumber(FileOffset(at)) +
                     " runs past the end of the resource section"};
    return source_.Read(FileOffset(at), bytes);
  }

  const ByteSource& source_;
  const Headers& headers_;
  std::set<uint32_t> entered_;
  size_t entriesSeen_ = 0;
};

bool IsWanted(const TreeEntry& type) {
  return !type.named && (type.id == kCursorType || type.id == kIconType ||
                         type.id == kCursorGroupType || type.id == kIconGroupType);
}

std::string CutShort(std::string_view what, size_t bytes) {
  return std::string(what) + " is cut short (" + std::to_string(bytes) + " bytes)";
}

// A group's directory with each of its entries found: the icons or cursors it names,
// each distinct span of the file once (a group may name one image many times).
struct ResolvedGroup {
  struct Member {
    uint64_t at = 0;  // file offset
    uint32_t bytes = 0;
  };
  std::string directory;
  std::vector<Member> members;  // distinct spans, in the order first named
  std::vector<size_t> memberOf;  // by entry
  uint64_t fileBytes = 0;        // of the rebuilt icon file
};

class ProgramIcons final : public EmbeddedIcons {
 public:
  ProgramIcons(std::shared_ptr<const ByteSource> source, Headers headers)
      : source_(std::move(source)), headers_(std::move(headers)) {}

  // Walks the tree's three levels for the four resource types read here; the reason
  // when the tree is malformed or holds no group, or `control` stops the run.
  std::optional<std::string> Walk(const RunControl* control) {
    TreeWalk walk(*source_, headers_);
    Checked<std::vector<TreeEntry>> types = walk.Enter(0, {});
    if (!types) return types.reason();
    std::vector<GroupResource> cursorGroups;
    std::vector<ImageResource> icons;
    std::vector<ImageResource> cursors;
    for (const TreeEntry& type : *types) {
      if (!IsWanted(type)) continue;
      if (!type.directory)
        return "resource type " + std::to_string(type.id) + " is not a directory";
      Checked<std::vector<TreeEntry>> names = walk.Enter(type.target, {0});
      if (!names) return names.reason();
      for (const TreeEntry& name : *names) {
        if (!name.directory)
          return "a resource of type " + std::to_string(type.id) + " has no language directory";
        const bool group = type.id == kIconGroupType || type.id == kCursorGroupType;
        // Groups name their images by number, so named images are never used.
        if (name.named && !group) continue;
        Checked<std::vector<TreeEntry>> languages = walk.Enter(name.target, {0, type.target});
        if (!languages) return languages.reason();
        std::string label = std::to_string(name.id);
        if (name.named) {
          Checked<std::string> text = walk.Name(name.nameAt);
          if (!text) return text.reason();
          label = *text;
        }
        for (const TreeEntry& language : *languages) {
          if (control && !control->Running()) return std::string(kStopped);
          if (language.directory)
            return "resource tree goes deeper than " + std::to_string(kTreeLevels) +
                   " levels at offset " + HexNumber(walk.FileOffset(language.target));
          Checked<Span> span = walk.Data(language.target);
          if (!span) return span.reason();
          if (!group) {
            (type.id == kIconType ? icons : cursors).push_back({name.id, language.id, *span});
            continue;
          }
          if (groups_.size() + cursorGroups.size() >= kMaxGroups)
            return "the program holds more than " + std::to_string(kMaxGroups) +
                   " icon and cursor groups";
          std::string languageLabel = label;
          if (languages->size() > 1) languageLabel += ", language " + std::to_string(language.id);
          const bool cursor = type.id == kCursorGroupType;
          (cursor ? cursorGroups : groups_).push_back({languageLabel, cursor, language.id, *span});
        }
      }
    }
    // Icon groups come first: the first of them is the program's own icon.
    std::move(cursorGroups.begin(), cursorGroups.end(), std::back_inserter(groups_));
    if (groups_.empty()) return "the program holds no icons or cursors";
    icons_ = ImageIndex(std::move(icons));
    cursors_ = ImageIndex(std::move(cursors));
    return std::nullopt;
  }

  size_t Count() const override { return groups_.size(); }

  EmbeddedIcon Describe(size_t index) const override {
    const GroupResource& group = groups_.at(index);
    return {group.label, std::nullopt, group.cursor, {}};
  }

  EmbeddedSize Measure(size_t index) const override {
    EmbeddedSize size;
    Checked<ResolvedGroup> resolved = Resolve(index, size);
    if (!resolved) size.problem = resolved.reason();
    return size;
  }

  Checked<EmbeddedIcon> Load(size_t index) const override;

 private:
  // Finds the directory of group `index` and each image it names, reading none of
  // them; `size` tells what that took, even when the group is refused.
  Checked<ResolvedGroup> Resolve(size_t index, EmbeddedSize& size) const;

  std::shared_ptr<const ByteSource> source_;
  Headers headers_;
  std::vector<GroupResource> groups_;
  ImageIndex icons_{{}};
  ImageIndex cursors_{{}};
};

Checked<ResolvedGroup> ProgramIcons::Resolve(size_t index, EmbeddedSize& size) const {
  const GroupResource& group = groups_.at(index);
  const std::string kind = group.cursor ? "cursor" : "icon";
  const std::string groupName = kind + " group " + group.label;

  Checked<Located> directoryAt = Locate(headers_.sections, group.span);
  if (!directoryAt)
    return Refusal{"the directory of " + groupName +
                   " is not in the file: " + directoryAt.reason()};
  if (group.span.bytes < kGroupHeaderBytes)
    return Refusal{CutShort("the directory of " + groupName, group.span.bytes)};
  Checked<std::string> head = source_->Read(directoryAt->at, kGroupHeaderBytes);
  if (!head) return Refusal{head.reason()};
  const size_t count = ReadU16(*head, 4);
  if (count == 0) return Refusal{groupName + " holds no images"};
  const size_t directoryBytes = kGroupHeaderBytes + count * kGroupEntryBytes;
  if (directoryBytes > group.span.bytes)
    return Refusal{groupName + " lists " + std::to_string(count) + " images, more than its " +
                   std::to_string(group.span.bytes) + "-byte directory holds"};
  // A group may name one image many times: it is refused before it is rebuilt when it
  // lists more than IconFile reads.
  if (count > IconFile::kMaxEntries)
    return Refusal{groupName + " lists " + std::to_string(count) + " images (1 to " +
                   std::to_string(IconFile::kMaxEntries) + " are read)"};
  ResolvedGroup resolved;
  Checked<std::string> directory = source_->Read(directoryAt->at, directoryBytes);
  if (!directory) return Refusal{directory.reason()};
  resolved.directory = *std::move(directory);

  // Every image is found and bounded before any is read. Entries that name the same
  // bytes share them in the rebuilt file, as they share them in the program.
  std::map<std::pair<uint64_t, uint32_t>, size_t> memberAt;
  size.bytes = kIconHeaderBytes + count * kIconEntryBytes;
  for (size_t i = 0; i < count; ++i) {
    ++size.entries;
    const size_t entryAt = kGroupHeaderBytes + i * kGroupEntryBytes;
    const uint16_t id = ReadU16(resolved.directory, entryAt + 12);
    const std::string image = kind + " " + std::to_string(id);
    const ImageResource* resource = (group.cursor ? cursors_ : icons_).Find(id, group.language);
    if (!resource)
      return Refusal{"image " + std::to_string(i + 1) + " of " + groupName + " names " + image +
                     ", which the program does not hold"};
    Checked<Located> at = Locate(headers_.sections, resource->span);
    if (!at) return Refusal{image + " is not in the file: " + at.reason()};
    if (resource->span.bytes < (group.cursor ? kHotSpotBytes + 1 : 1))
      return Refusal{CutShort(image, resource->span.bytes)};
    const auto [member, added] =
        memberAt.try_emplace({at->at, resource->span.bytes}, resolved.members.size());
    resolved.memberOf.push_back(member->second);
    if (!added) continue;
    resolved.members.push_back({at->at, resource->span.bytes});
    size.bytes += resource->span.bytes - (group.cursor ? kHotSpotBytes : 0);
    if (size.bytes > kMaxGroupBytes)
      return Refusal{groupName + " would take more than " + std::to_string(kMaxGroupBytes >> 20) +
                     " MiB as an icon file"};
  }
  resolved.fileBytes = size.bytes;
  return resolved;
}

Checked<EmbeddedIcon> ProgramIcons::Load(size_t index) const {
  const GroupResource& group = groups_.at(index);
  EmbeddedSize size;
  Checked<ResolvedGroup> resolved = Resolve(index, size);
  if (!resolved) return resolved.refusal();
  const size_t count = resolved->memberOf.size();

  // The group's directory becomes the file's: an icon's entries keep their fields; a
  // cursor's give their size (height counting the mask, as in the group) and take
  // their hot spot from the first bytes of each cursor's data.
  EmbeddedIcon icon{group.label, std::nullopt, group.cursor, {}};
  std::string& file = icon.iconFile;
  file.reserve(resolved->fileBytes);
  AppendU16(file, 0);
  AppendU16(file, group.cursor ? 2 : 1);
  AppendU16(file, static_cast<uint32_t>(count));
  file.resize(kIconHeaderBytes + count * kIconEntryBytes, '\0');
  struct Placed {
    uint32_t at = 0;
    uint32_t bytes = 0;
    std::string hotSpot;
  };
  std::vector<Placed> placed;
  for (const ResolvedGroup::Member& member : resolved->members) {
    Checked<std::string> data = source_->Read(member.at, member.bytes);
    if (!data) return Refusal{data.reason()};
    std::string_view image = *data;
    Placed where;
    if (group.cursor) {
      where.hotSpot = std::string(image.substr(0, kHotSpotBytes));
      image.remove_prefix(kHotSpotBytes);
    }
    where.at = static_cast<uint32_t>(file.size());
    where.bytes = static_cast<uint32_t>(image.size());
    file.append(image);
    placed.push_back(std::move(where));
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string_view entry =
        std::string_view(resolved->directory)
            .substr(kGroupHeaderBytes + i * kGroupEntryBytes, kGroupEntryBytes);
    const size_t at = kIconHeaderBytes + i * kIconEntryBytes;
    const Placed& member = placed[resolved->memberOf[i]];
    if (group.cursor) {
      const uint16_t width = ReadU16(entry, 0);
      const uint16_t height = ReadU16(entry, 2) / 2;
      file[at] = static_cast<char>(width >= 256 ? 0 : width);
      file[at + 1] = static_cast<char>(height >= 256 ? 0 : height);
      file.replace(at + 4, kHotSpotBytes, member.hotSpot);
    } else {
      file.replace(at, 8, entry.substr(0, 8));
    }
    PutU32(file, at + 8, member.bytes);
    PutU32(file, at + 12, member.at);
  }
  return icon;
}

}  // namespace

bool LooksLikePe(std::string_view head) { return head.starts_with("MZ"); }

Checked<std::unique_ptr<EmbeddedIcons>> ReadProgramIcons(std::shared_ptr<const ByteSource> source,
                                                         const RunControl* control) {
  Checked<Headers> headers = ReadHeaders(*source);
  if (!headers) return Refusal{headers.reason()};
  auto program = std::make_unique<ProgramIcons>(std::move(source), std::move(*headers));
  if (std::optional<std::string> problem = program->Walk(control)) return Refusal{*problem};
  return std::unique_ptr<EmbeddedIcons>(std::move(program));
}

}  // namespace tolvane
