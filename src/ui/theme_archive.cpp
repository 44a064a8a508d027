/*
 * Reads chosen regular-file entries out of a zip with libarchive in one pass through the archive.
 * OpenZip prepares a reader that frees itself. ReadZipEntries walks the headers and hands each
 * wanted entry's bytes to a callback, and ReadEntryData decompresses one entry within a byte
 * limit. ReadZipEntry is the single-name case and keeps the bytes the callback receives.
 */
#include "ui/theme_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>

namespace tolvane {
namespace {

// Deleter for unique_ptr, so every return path frees the reader.
struct ArchiveReaderFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReaderFree>;

constexpr size_t kReadBlock = 64 * 1024;

ArchiveReader OpenZip(const std::string& path) {
  ArchiveReader reader(archive_read_new());
  if (!reader || archive_read_support_format_zip(reader.get()) != ARCHIVE_OK ||
      archive_read_open_filename(reader.get(), path.c_str(), kReadBlock) != ARCHIVE_OK)
    return nullptr;
  return reader;
}

// Decompresses the current entry, stopping at `maxBytes`: an entry that goes beyond
// it is cut there or dropped, whatever its header claimed. nullopt on a read error.
std::optional<std::string> ReadEntryData(archive* reader, size_t maxBytes, OversizeEntry oversize) {
  std::string bytes;
  std::array<char, 16 * 1024> block;
  while (true) {
    const la_ssize_t got = archive_read_data(reader, block.data(), block.size());
    if (got == 0) return bytes;
    if (got < 0) return std::nullopt;
    // The room is what is left under maxBytes. With 60 KiB read and a 64 KiB limit, a full 16 KiB
    // block exceeds the 4 KiB left: kSkip drops the entry, otherwise the first 4 KiB are kept.
    const size_t room = maxBytes - bytes.size();
    if (static_cast<size_t>(got) > room) {
      if (oversize == OversizeEntry::kSkip) return std::nullopt;
      bytes.append(block.data(), room);
      return bytes;
    }
    bytes.append(block.data(), static_cast<size_t>(got));
  }
}

}  // namespace

bool ReadZipEntries(const std::string& path, const std::set<std::string, std::less<>>& names,
                    size_t maxBytes, OversizeEntry oversize,
                    const std::function<void(const std::string& name, std::string bytes)>& take) {
  ArchiveReader reader = OpenZip(path);
  if (!reader) return false;
  std::set<std::string, std::less<>> taken;
  archive_entry* entry = nullptr;
  bool firstHeader = true;
  // Stops once every wanted name is taken, without reading the rest of the archive.
  while (taken.size() < names.size()) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    // A failing first header gives false; a later failure ends the walk but keeps what was taken
    // and gives true.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return !firstHeader;
    firstHeader = false;

    const char* rawName = archive_entry_pathname(entry);
    if (rawName == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
    const std::string name = rawName;
    // Each name counts once, so a later entry with a name already taken is passed over.
    if (!names.contains(name) || taken.contains(name)) continue;
    // A known header size lets an empty entry, or under kSkip an oversized one, be passed over
    // before decompressing; the read itself still enforces the limit.
    if (archive_entry_size_is_set(entry)) {
      const la_int64_t size = archive_entry_size(entry);
      if (size <= 0) continue;
      if (static_cast<uint64_t>(size) > maxBytes && oversize == OversizeEntry::kSkip) continue;
    }
    std::optional<std::string> bytes = ReadEntryData(reader.get(), maxBytes, oversize);
    // Failed or empty reads do not mark the name as taken, so a later entry with the same name can
    // still supply it.
    if (!bytes || bytes->empty()) continue;
    taken.insert(name);
    take(name, std::move(*bytes));
  }
  return true;
}

std::optional<std::string> ReadZipEntry(const std::string& path, std::string_view name,
                                        size_t maxBytes, OversizeEntry oversize) {
  std::optional<std::string> content;
  // The content stays nullopt when the archive cannot be opened or no matching entry yields bytes.
  ReadZipEntries(path, {std::string(name)}, maxBytes, oversize,
                 [&content](const std::string&, std::string bytes) { content = std::move(bytes); });
  return content;
}

}  // namespace tolvane
