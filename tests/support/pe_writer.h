// Writes Windows programs (PE files) for tests: a DOS header, the PE headers of a
// 32- or 64-bit program, a section table, an empty code section and a resource section
// holding the resource tree (type, name, language) and the resources' bytes. The
// places of the tree's parts are given back, so that tests can break them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::testing {

inline constexpr uint16_t kPeCursor = 1;
inline constexpr uint16_t kPeIcon = 3;
inline constexpr uint16_t kPeCursorGroup = 12;
inline constexpr uint16_t kPeIconGroup = 14;

// A resource's name: a number, or a text when `text` is not empty. A name listed again
// in its directory, as hostile programs list one, is another `copy` of it: each copy is
// an entry of the directory with a language directory of its own.
struct ResourceName {
  uint16_t id = 0;
  std::string text{};  // ASCII
  uint32_t copy = 0;
  auto operator<=>(const ResourceName&) const = default;
};

struct PeResource {
  uint16_t type = 0;
  ResourceName name{};
  uint16_t language = 0x409;
  std::string data{};
  // The index of an earlier resource whose data entry this one's language entry names
  // too, in place of one of its own (and `data`).
  std::optional<size_t> sameDataAs{};
};

struct PeContents {
  bool wide = false;  // a 64-bit program (PE32+)
  std::vector<PeResource> resources{};
};

// File offsets of what the writer put in the file.
struct PeFile {
  std::string bytes;
  size_t peHeaderAt = 0;  // the "PE\0\0" signature
  size_t optionalHeaderAt = 0;
  size_t sectionTableAt = 0;
  size_t treeAt = 0;         // the root directory of the resource tree
  uint32_t treeAddress = 0;  // its address in the loaded program
  // By type: the directory of its names. By type and name: the directory of its
  // languages. By resource (in the order given): its data entry, which it may share.
  std::map<uint16_t, size_t> nameDirectoryAt;
  std::map<std::pair<uint16_t, ResourceName>, size_t> languageDirectoryAt;
  std::vector<size_t> dataEntryAt;
};

PeFile WritePe(const PeContents& contents);

// Adds the images of an icon file as icons numbered from `firstId`, and a group listing
// them, named `group`. A cursor file adds cursors (each with its hot spot) and a cursor
// group.
void AddIconGroup(PeContents& contents, ResourceName group, const std::string& iconFile,
                  uint16_t firstId);

}  // namespace tolvane::testing
