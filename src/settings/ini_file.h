// The INI text syntax shared by the settings file, console profiles and theme packs.
//
// Reading: a file that starts with the UTF-8 byte-order mark is UTF-8, any other is
// Latin-1; CR, LF or both end a line; leading spaces and tabs are skipped; "[name]"
// opens a group; ";" starts a comment; other lines are "key = value" with blanks
// around key and value dropped. Group and key look-ups ignore case and the first
// occurrence wins. Writing: UTF-8 with byte-order mark, CR LF, " = ", "; " comments.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct IniEntry {
  std::string key;
  std::string value;
  size_t line = 0;  // where the entry stands in the file, counting from 1
};

struct IniGroup {
  std::string name;
  std::vector<IniEntry> entries;  // in file order
};

class IniDocument {
 public:
  // Decodes and splits the bytes of a file.
  static IniDocument Parse(std::string_view bytes);

  // The first group of that name, compared without regard to case; nullptr when none.
  const IniGroup* FindGroup(std::string_view name) const;

  // True when the text holds no group at all.
  bool Empty() const { return groups_.empty(); }

  // The value of the first entry `key` in group `group`; nullopt when either is missing.
  std::optional<std::string> Find(std::string_view group, std::string_view key) const;

 private:
  std::vector<IniGroup> groups_;
};

// Reads and parses a file; nullopt when it cannot be opened.
std::optional<IniDocument> LoadIniFile(const std::string& path);

// Like LoadIniFile, but also reads what a pipe or a device gives ("/dev/null",
// "/dev/stdin", a shell's "<(...)"). A folder or a file that cannot be read gives nullopt.
std::optional<IniDocument> LoadIniStream(const std::string& path);

class IniWriter {
 public:
  IniWriter();  // the byte-order mark and an empty line
  void Group(std::string_view name);
  void Entry(std::string_view key, std::string_view value);
  void Comment(std::string_view text);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tolvane
