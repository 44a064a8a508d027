/*
 * Parses INI bytes into groups of entries and writes them back. Parse decodes the whole text
 * first, then walks it line by line, attaching each key-value line to the group opened last.
 * LoadIniFile and LoadIniStream only read the bytes under a size cap and hand them to Parse.
 * IniWriter builds the output text in memory for its caller to store.
 */
#include "settings/ini_file.h"

#include <algorithm>

#include "platform/file_io.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// Settings files are a few kilobytes; anything past this is not a settings file.
constexpr size_t kMaxIniBytes = 4u << 20;

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  std::string text = bytes.starts_with(kByteOrderMark)
                         ? std::string(bytes.substr(kByteOrderMark.size()))
                         : Latin1ToUtf8(bytes);
  IniDocument document;
  IniGroup* current = nullptr;
  std::string_view rest = text;
  // Counts every line, blank and comment lines too, so an entry's line number matches its place in
  // the file.
  size_t lineNumber = 0;
  while (!rest.empty()) {
    ++lineNumber;
    // When no line end remains, end is the text's size and the step past it is clamped to that
    // size, so the last line needs no line end. "a\r\nb" gives "a" then "b", while LF followed by
    // CR counts as two line ends.
    const size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    std::string_view line = rest.substr(0, end);
    // CR LF ends one line, as CR or LF alone does.
    rest.remove_prefix(std::min(rest.substr(end).starts_with("\r\n") ? end + 2 : end + 1,
                                rest.size()));
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      // A group named again is kept as a second group. Look-ups stop at the first one, so entries
      // of the later group are never found.
      current = &document.groups_.emplace_back(IniGroup{std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const size_t equals = line.find('=');
    // Entries before the first group and lines without "=" are dropped.
    if (equals == std::string_view::npos || current == nullptr) continue;
    current->entries.push_back({std::string(TrimBlanks(line.substr(0, equals))),
                                std::string(TrimBlanks(line.substr(equals + 1))), lineNumber});
  }
  return document;
}

const IniGroup* IniDocument::FindGroup(std::string_view name) const {
  for (const IniGroup& group : groups_)
    if (EqualsIgnoringCase(group.name, name)) return &group;
  return nullptr;
}

std::optional<std::string> IniDocument::Find(std::string_view group, std::string_view key) const {
  const IniGroup* found = FindGroup(group);
  if (!found) return std::nullopt;
  for (const IniEntry& entry : found->entries)
    if (EqualsIgnoringCase(entry.key, key)) return entry.value;
  return std::nullopt;
}

std::optional<IniDocument> LoadIniFile(const std::string& path) {
  std::optional<std::string> bytes = ReadFileBytes(path, kMaxIniBytes);
  if (!bytes) return std::nullopt;
  return IniDocument::Parse(*bytes);
}

std::optional<IniDocument> LoadIniStream(const std::string& path) {
  std::optional<std::string> bytes = ReadStreamBytes(path, kMaxIniBytes);
  if (!bytes) return std::nullopt;
  return IniDocument::Parse(*bytes);
}

// Parse trims blanks around keys and values, so blanks at either end of a written value do not
// survive a round trip.
IniWriter::IniWriter() : bytes_(kByteOrderMark) { bytes_ += kLineEnd; }

void IniWriter::Group(std::string_view name) {
  bytes_.append("[").append(name).append("]").append(kLineEnd);
}

void IniWriter::Entry(std::string_view key, std::string_view value) {
  bytes_.append(key).append(" = ").append(value).append(kLineEnd);
}

void IniWriter::Comment(std::string_view text) {
  bytes_.append("; ").append(text).append(kLineEnd);
}

}  // namespace tolvane
