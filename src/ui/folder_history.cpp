/*
 * Keeps the recent output folders as one tab-separated settings string. AddFolderToHistory
 * rebuilds the string with the new folder in front, drops old entries for the same folder, and
 * cuts it at the limit. HistoryEntries splits and trims it for display. Both read the limit from
 * the settings at each call.
 */
#include "ui/folder_history.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/unicode_case.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr char kSeparator = '\t';

// CRC-32 (the reflected polynomial 0xEDB88320 of zip and PNG).
uint32_t Crc32(std::string_view bytes) {
  // The table is built once, on the first call, and the initialization of a function-local static
  // is thread-safe.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> values{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

uint32_t FolderChecksum(std::string_view folder) { return Crc32(UnicodeUpper(folder)); }

// Always gives at least one field: "" gives one empty field, "a\tb" gives two, and a trailing tab
// gives an empty last field. substr clamps the npos length to the rest of the string.
std::vector<std::string> SplitHistory(std::string_view history) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = history.find(kSeparator, start);
    fields.emplace_back(history.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

size_t HistoryLimit(const Settings& settings) {
  // A zero or negative setting means no old entries are kept and none are shown.
  return settings.outFoldersNumber > 0 ? static_cast<size_t>(settings.outFoldersNumber) : 0;
}

}  // namespace

bool AddFolderToHistory(Settings& settings, const std::string& folder) {
  if (folder.empty()) return false;
  const size_t limit = HistoryLimit(settings);
  const uint32_t checksum = FolderChecksum(folder);
  std::string history = folder;
  size_t count = 1;
  const std::vector<std::string> old = SplitHistory(settings.recentOutFolders);
  // Only the first `limit` old entries are looked at, even when some are skipped. The new folder
  // is stored even when the limit is 0. With limit 3 and "B\tA\tC", adding "a" skips "A" and gives
  // "a\tB\tC".
  for (size_t i = 0; i < old.size() && i < limit && count < limit; ++i) {
    const std::string& entry = old[i];
    if (entry.empty() || FolderChecksum(entry) == checksum) continue;
    history.push_back(kSeparator);
    history += entry;
    ++count;
  }
  settings.recentOutFolders = std::move(history);
  return true;
}

std::vector<std::string> HistoryEntries(const Settings& settings) {
  std::vector<std::string> entries;
  if (settings.recentOutFolders.empty()) return entries;
  const std::vector<std::string> fields = SplitHistory(settings.recentOutFolders);
  for (size_t i = 0; i < fields.size() && i < HistoryLimit(settings); ++i) {
    // Entries are trimmed here only; AddFolderToHistory compares and stores them untrimmed.
    const std::string_view entry = TrimBlanks(fields[i]);
    if (!entry.empty()) entries.emplace_back(entry);
  }
  return entries;
}

}  // namespace tolvane
