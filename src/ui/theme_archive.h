// Reading named entries of a ZIP theme pack.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvane {

// Theme pictures and theme.cfg are a few kilobytes; an entry larger than this is
// never read into memory.
inline constexpr size_t kMaxThemeEntryBytes = 4u << 20;

// What happens to an entry that holds more than the byte limit.
enum class OversizeEntry {
  kSkip,        // it counts as missing
  kReadPrefix,  // its first bytes up to the limit are read
};

// Calls `take` with the name and content of each regular entry of the ZIP archive at
// `path` whose name is in `names` (matched exactly) and which holds at least one byte,
// in archive order; a name that occurs twice is taken from its first readable
// occurrence. An entry that cannot be decompressed is left out. Returns false when
// the file cannot be read as a ZIP archive.
bool ReadZipEntries(const std::string& path, const std::set<std::string, std::less<>>& names,
                    size_t maxBytes, OversizeEntry oversize,
                    const std::function<void(const std::string& name, std::string bytes)>& take);

// The content of one entry as above; nullopt when the archive or the entry cannot be
// read or the entry is empty.
std::optional<std::string> ReadZipEntry(const std::string& path, std::string_view name,
                                        size_t maxBytes, OversizeEntry oversize);

}  // namespace tolvane
