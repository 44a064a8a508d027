/*
 * Serialises a PeContents into the bytes of a PE file with two sections. BuildTree lays out the
 * resource section in one string: the root directory by type, a name directory per type, a
 * language directory per type and name, the name strings, the 16-byte data entries, then the
 * resources' bytes. Only after that does it go back and fill every directory entry with offsets
 * relative to the tree's start. WritePe writes the headers at fixed places, copies the tree to
 * file offset 0x400 and rebases the tree's offsets onto the file. AddIconGroup only appends to
 * contents.resources, so it has to run before WritePe.
 */
#include "support/pe_writer.h"

#include <algorithm>

#include "platform/byte_order.h"

namespace tolvane::testing {
namespace {

constexpr size_t kPeHeaderAt = 0x80;
// The headers take one file-aligned block, so the code section starts at file offset 0x200 and the
// resources one alignment later, at 0x400.
constexpr size_t kHeadersBytes = 0x200;
constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kCodeAddress = 0x1000;
// Data entries store addresses based on this value, so the tree must sit at the start of the
// section mapped here.
constexpr uint32_t kResourceAddress = 0x2000;
// The size of the optional header's directory table; the resource table is its entry 2.
constexpr size_t kDataDirectories = 16;

// Writes little-endian into bytes that already exist, unlike AppendU16, so `out` must already be
// at least at + 2 long.
void PutU16At(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

size_t AlignUp(size_t value, size_t alignment) {
  // AlignUp(5, 4) is 8 and AlignUp(8, 4) stays 8; alignment must not be zero.
  return (value + alignment - 1) / alignment * alignment;
}

void AppendSection(std::string& out, std::string_view name, uint32_t address, uint32_t bytes,
                   uint32_t fileOffset, uint32_t characteristics) {
  // A 40-byte section header: name cut or padded to 8 bytes, virtual size, address, raw size
  // rounded up to the file alignment, file offset, 12 zero bytes, characteristics.
  std::string header(name);
  header.resize(8, '\0');
  AppendU32(header, bytes);  // virtual size
  AppendU32(header, address);
  AppendU32(header, static_cast<uint32_t>(AlignUp(bytes, kFileAlignment)));
  AppendU32(header, fileOffset);
  header.append(12, '\0');  // relocations and line numbers
  AppendU32(header, characteristics);
  out += header;
}

// A directory of the tree with room for its entries, which are filled in later.
void AppendDirectory(std::string& tree, size_t named, size_t numbered) {
  tree.append(12, '\0');  // characteristics, time stamp, version
  AppendU16(tree, static_cast<uint32_t>(named));
  AppendU16(tree, static_cast<uint32_t>(numbered));
  // Each entry takes 8 bytes and stays zero until BuildTree's last loop; a directory with 2
  // entries takes 16 + 16 = 32 bytes.
  tree.append((named + numbered) * 8, '\0');
}

// The resource section: the tree, then names, data entries and the resources' bytes.
struct TreeLayout {
  // Offsets here are within the tree string, not the file; WritePe adds the section's file offset.
  std::string tree;
  std::map<uint16_t, size_t> nameDirectories;
  std::map<std::pair<uint16_t, ResourceName>, size_t> languageDirectories;
  // By resource index; resources that share data repeat the same offset.
  std::vector<size_t> dataEntries;
};

// Names with text come before numbers, as in the programs linkers write.
bool NameOrder(const ResourceName& a, const ResourceName& b) {
  // A text sorts before any number, texts by byte order and numbers by id; when those match, copy
  // decides, so copies of one name stay next to each other in order.
  if (a.text.empty() != b.text.empty()) return !a.text.empty();
  if (a.text.empty() ? a.id != b.id : a.text != b.text)
    return a.text.empty() ? a.id < b.id : a.text < b.text;
  return a.copy < b.copy;
}

TreeLayout BuildTree(const std::vector<PeResource>& resources) {
  // By type its names, and by type and name the resources (one per language).
  std::map<uint16_t, std::vector<ResourceName>> names;
  std::map<std::pair<uint16_t, ResourceName>, std::vector<size_t>> languages;
  for (size_t i = 0; i < resources.size(); ++i) {
    // The index list is created the first time a type and name is seen, so the name joins its
    // type's list only once however many languages it has; the indices keep input order.
    std::vector<size_t>& indices = languages[{resources[i].type, resources[i].name}];
    if (indices.empty()) names[resources[i].type].push_back(resources[i].name);
    indices.push_back(i);
  }
  // Entries are written in list order, so the sort decides the directory order; the map already
  // keeps types in ascending order.
  for (auto& [type, list] : names) std::sort(list.begin(), list.end(), NameOrder);
  const auto languagesOf = [&languages](uint16_t type,
                                        const ResourceName& name) -> const std::vector<size_t>& {
    return languages.at({type, name});
  };

  TreeLayout layout;
  std::string& tree = layout.tree;
  // Every type is a numbered root entry; the root's entries start at tree offset 16.
  AppendDirectory(tree, 0, names.size());
  for (auto& [type, list] : names) {
    // Name directories follow the root, in type order.
    layout.nameDirectories[type] = tree.size();
    const size_t named = static_cast<size_t>(std::count_if(
        list.begin(), list.end(), [](const ResourceName& n) { return !n.text.empty(); }));
    // The text names come first after sorting, so the named count covers the leading entries.
    AppendDirectory(tree, named, list.size() - named);
  }
  for (auto& [type, list] : names)
    for (const ResourceName& name : list) {
      // Language directories follow all name directories, one for each copy of a name.
      layout.languageDirectories[{type, name}] = tree.size();
      AppendDirectory(tree, 0, languagesOf(type, name).size());
    }
  std::map<std::string, size_t> nameTextAt;
  for (auto& [type, list] : names)
    for (const ResourceName& name : list)
      if (!name.text.empty() && !nameTextAt.contains(name.text)) {
        nameTextAt[name.text] = tree.size();
        // A 16-bit length, then one 16-bit unit per character: "ab" takes 2 + 4 = 6 bytes.
        AppendU16(tree, static_cast<uint32_t>(name.text.size()));
        for (char c : name.text) AppendU16(tree, static_cast<uint8_t>(c));
      }
  // Data entries must start 4-aligned after strings of any length.
  tree.resize(AlignUp(tree.size(), 4), '\0');
  layout.dataEntries.resize(resources.size());
  for (size_t i = 0; i < resources.size(); ++i) {
    if (resources[i].sameDataAs) {
      // The earlier entry's offset is reused, so sameDataAs must name a lower index that has
      // already been filled in.
      layout.dataEntries[i] = layout.dataEntries[*resources[i].sameDataAs];
      continue;
    }
    layout.dataEntries[i] = tree.size();
    // Address, size and two zero fields; the next loop fills the first two.
    tree.append(16, '\0');
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    if (resources[i].sameDataAs) continue;
    // Each resource's bytes start 8-aligned; the stored address is kResourceAddress plus the
    // offset within the tree, since WritePe maps the tree at the start of that section.
    tree.resize(AlignUp(tree.size(), 8), '\0');
    PutU32(tree, layout.dataEntries[i], static_cast<uint32_t>(kResourceAddress + tree.size()));
    PutU32(tree, layout.dataEntries[i] + 4, static_cast<uint32_t>(resources[i].data.size()));
    tree += resources[i].data;
  }

  // The entries, pointing at what was laid out above.
  constexpr uint32_t kDirectoryBit = 0x80000000;
  size_t typeIndex = 0;
  for (auto& [type, list] : names) {
    // The root's entries, 8 bytes each, in the same type order used for the name directories.
    const size_t typeEntry = 16 + 8 * typeIndex++;
    PutU32(tree, typeEntry, type);
    PutU32(tree, typeEntry + 4,
           static_cast<uint32_t>(layout.nameDirectories[type]) | kDirectoryBit);
    for (size_t n = 0; n < list.size(); ++n) {
      const size_t nameEntry = layout.nameDirectories[type] + 16 + 8 * n;
      const size_t languages = layout.languageDirectories[{type, list[n]}];
      // A text name stores its string's offset with the high bit set; a numbered name stores its
      // id.
      PutU32(tree, nameEntry,
             list[n].text.empty() ? list[n].id
                                  : static_cast<uint32_t>(nameTextAt[list[n].text]) | kDirectoryBit);
      PutU32(tree, nameEntry + 4, static_cast<uint32_t>(languages) | kDirectoryBit);
      const std::vector<size_t>& indices = languagesOf(type, list[n]);
      for (size_t l = 0; l < indices.size(); ++l) {
        // Language entries point straight at data entries, without the high bit.
        PutU32(tree, languages + 16 + 8 * l, resources[indices[l]].language);
        PutU32(tree, languages + 16 + 8 * l + 4,
               static_cast<uint32_t>(layout.dataEntries[indices[l]]));
      }
    }
  }
  return layout;
}

}  // namespace

PeFile WritePe(const PeContents& contents) {
  // The tree comes first because its size goes into the optional header and the section table.
  const TreeLayout layout = BuildTree(contents.resources);
  // 96 or 112 bytes of fixed fields plus 16 directories of 8 bytes: 224 bytes for PE32, 240 for
  // PE32+.
  const size_t optionalBytes = (contents.wide ? 112 : 96) + kDataDirectories * 8;
  const size_t codeAt = kHeadersBytes;
  const size_t resourcesAt = codeAt + kFileAlignment;
  const auto treeBytes = static_cast<uint32_t>(layout.tree.size());

  PeFile file;
  std::string& out = file.bytes;
  // The DOS header is all zeros except the MZ mark and, at 0x3C, the PE header's offset.
  out.assign(kPeHeaderAt, '\0');
  out[0] = 'M';
  out[1] = 'Z';
  PutU32(out, 0x3C, kPeHeaderAt);
  file.peHeaderAt = out.size();
  out += std::string("PE\0\0", 4);
  AppendU16(out, contents.wide ? 0x8664 : 0x14C);  // machine
  AppendU16(out, 2);                               // sections
  out.append(12, '\0');                            // time stamp, symbols
  AppendU16(out, static_cast<uint32_t>(optionalBytes));
  AppendU16(out, contents.wide ? 0x2022 : 0x2102);  // a library

  file.optionalHeaderAt = out.size();
  std::string optional(optionalBytes, '\0');
  // The magic tells PE32 from PE32+, whose wider fields move the directory count and table.
  PutU16At(optional, 0, contents.wide ? 0x20B : 0x10B);
  PutU32(optional, 16, kCodeAddress);  // entry point
  // The image base: 0x1'0000'0000 in a 64-bit program, 0x1000'0000 in a 32-bit one.
  PutU32(optional, 28, contents.wide ? 0x1 : 0x10000000);
  PutU32(optional, 32, kSectionAlignment);
  PutU32(optional, 36, kFileAlignment);
  PutU16At(optional, 48, 6);  // subsystem version
  // The image size: a 0x300-byte tree gives 0x2000 + 0x1000 = 0x3000.
  PutU32(optional, 56,
         static_cast<uint32_t>(kResourceAddress + AlignUp(treeBytes, kSectionAlignment)));
  PutU32(optional, 60, kHeadersBytes);
  PutU16At(optional, 68, 2);  // graphical subsystem
  // PE32+ has this field 16 bytes later because of its 64-bit fields.
  const size_t countAt = contents.wide ? 108 : 92;
  PutU32(optional, countAt, kDataDirectories);
  // Entry 2 of the table, the resource table, gets the tree's address and size.
  PutU32(optional, countAt + 4 + 2 * 8, kResourceAddress);
  PutU32(optional, countAt + 4 + 2 * 8 + 4, treeBytes);
  out += optional;

  file.sectionTableAt = out.size();
  // The section claims 16 bytes in memory, but only one byte is written; its raw size rounds up to
  // 0x200.
  AppendSection(out, ".text", kCodeAddress, 16, static_cast<uint32_t>(codeAt), 0x60000020);
  AppendSection(out, ".rsrc", kResourceAddress, treeBytes, static_cast<uint32_t>(resourcesAt),
                0x40000040);
  // Zero padding up to each section's file offset.
  out.resize(codeAt, '\0');
  out.push_back('\xC3');  // the code: a return
  out.resize(resourcesAt, '\0');
  file.treeAt = out.size();
  file.treeAddress = kResourceAddress;
  out += layout.tree;
  // The file ends on an alignment boundary, which matches the rounded raw size in the section
  // header.
  out.resize(AlignUp(out.size(), kFileAlignment), '\0');

  // Adding resourcesAt turns tree offsets into file offsets that tests can patch.
  for (const auto& [type, at] : layout.nameDirectories)
    file.nameDirectoryAt[type] = resourcesAt + at;
  for (const auto& [key, at] : layout.languageDirectories)
    file.languageDirectoryAt[key] = resourcesAt + at;
  for (size_t at : layout.dataEntries) file.dataEntryAt.push_back(resourcesAt + at);
  return file;
}

void AddIconGroup(PeContents& contents, ResourceName group, const std::string& iconFile,
                  uint16_t firstId) {
  // Reads the icon file's 6-byte header: type 2 for a cursor, then the image count. The group
  // resource starts with a copy of this header.
  const bool cursor = ReadU16(iconFile, 2) == 2;
  const size_t count = ReadU16(iconFile, 4);
  std::string directory = iconFile.substr(0, 6);
  for (size_t i = 0; i < count; ++i) {
    // Each 16-byte file entry gives the image's size at 8 and its file offset at 12; the images
    // take consecutive ids from firstId.
    const std::string_view entry = std::string_view(iconFile).substr(6 + 16 * i, 16);
    const std::string image = iconFile.substr(ReadU32(entry, 12), ReadU32(entry, 8));
    const auto id = static_cast<uint16_t>(firstId + i);
    if (cursor) {
      // A cursor resource starts with its hot spot; its group entry gives the size with
      // the height counting the mask, and the depth.
      const int width = static_cast<uint8_t>(entry[0]) == 0 ? 256 : static_cast<uint8_t>(entry[0]);
      const int height = static_cast<uint8_t>(entry[1]) == 0 ? 256 : static_cast<uint8_t>(entry[1]);
      const bool png = image.starts_with("\x89PNG");
      contents.resources.push_back(
          {kPeCursor, {id}, 0x409, std::string(entry.substr(4, 4)) + image});
      AppendU16(directory, static_cast<uint32_t>(width));
      // A cursor 32 pixels high is listed as 64.
      AppendU16(directory, static_cast<uint32_t>(2 * height));
      AppendU16(directory, 1);
      // A PNG image is listed as 32 bits; otherwise the bit count comes from offset 14 of the
      // image's bitmap header.
      AppendU16(directory, png ? 32 : ReadU16(image, 14));
      // The size includes the 4 hot-spot bytes put in front.
      AppendU32(directory, static_cast<uint32_t>(image.size() + 4));
    } else {
      contents.resources.push_back({kPeIcon, {id}, 0x409, image});
      // The group entry is the file entry's first 8 bytes, then the size, then the 2-byte id in
      // place of the file offset: 14 bytes in all.
      directory += entry.substr(0, 8);
      AppendU32(directory, static_cast<uint32_t>(image.size()));
    }
    AppendU16(directory, id);
  }
  // The group is appended after all of its images.
  contents.resources.push_back(
      {cursor ? kPeCursorGroup : kPeIconGroup, std::move(group), 0x409, directory});
}

}  // namespace tolvane::testing
