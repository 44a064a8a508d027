/*
 * Finds theme packs in the theme folders, names them from their theme.cfg and loads their pictures
 * into a ThemeImages. LoadTheme first resets the chosen sets to built-in, reads theme.cfg and
 * derives, for each named picture, the ZIP entry at the set's size plus its other sizes. It then
 * reads all those entries in one pass over the archive, decodes them as PNG and applies them with
 * Replace followed by AddSize.
 */
#include "ui/theme_manager.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "platform/data_folders.h"
#include "platform/file_io.h"
#include "text/string_util.h"
#include "ui/theme_archive.h"
#include "ui/theme_config.h"

namespace tolvane {
namespace {

constexpr std::string_view kPackExtension = ".zip";
constexpr std::string_view kConfigEntry = "theme.cfg";
// Passed with kReadPrefix, so a longer theme.cfg is cut to this many bytes before its "Name" is
// looked up.
constexpr size_t kDisplayNameBytes = 255;
// Interface pictures are at most a few hundred pixels wide; a larger one is not
// decoded, so that a small entry cannot ask for a huge image.
constexpr int kMaxPictureEdge = 1024;
// The sizes in which packs draw their pictures, one per `UI Size`.
constexpr int kPictureEdges[] = {16, 24, 32, 48, 64};

// The pack file of a theme: in the first theme folder that has it, else where the
// shipped pack would be. Empty for an identifier that cannot name a file in a folder.
std::string ThemePackPath(const std::string& programFolder, const std::string& themeId) {
  // The two-byte view is needed for the NUL test; a plain "/\0" literal would stop at the NUL and
  // test only "/".
  if (themeId.empty() || themeId.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return {};
  const std::vector<std::string> folders = ThemeFolders(programFolder);
  const std::string file = themeId + std::string(kPackExtension);
  for (const std::string& folder : folders)
    if (RegularFileSize(folder + file) >= 0) return folder + file;
  // ThemeFolders always ends with the program's folder, so back() exists.
  return folders.back() + file;
}

QPixmap DecodePicture(const std::string& bytes) {
  // fromRawData does not copy; `bytes` outlives the buffer and the reader, which end with this
  // call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "png");
  // Only PNG is tried, and the size comes from the header, so an oversized picture is rejected
  // before read() decodes it.
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxPictureEdge || size.height() > kMaxPictureEdge) return {};
  const QImage image = reader.read();
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// One set's place in theme.cfg: whether LoadTheme replaces it, the section naming its pictures and
// the size suffix for names without ".png".
struct SetSource {
  ImageSet set;
  bool chosen;
  std::string_view section;
  std::string suffix;
};

}  // namespace

int ToolbarIconEdge(int32_t uiSize) {
  // Example: uiSize 2 gives 32; -1 or 5 give 16.
  return uiSize >= 0 && uiSize < static_cast<int32_t>(std::size(kPictureEdges)) ? kPictureEdges[uiSize]
                                                                                : kPictureEdges[0];
}

std::vector<std::string> ThemeFolders(const std::string& programFolder) {
  std::vector<std::string> folders;
  // A missing user folder is left out; the program's data folder is always searched last.
  if (const std::string user = UserDataFolder(); !user.empty()) folders.push_back(user + "gfx/");
  folders.push_back(ProgramDataFolder(programFolder) + "gfx/");
  return folders;
}

ThemeList ScanThemes(const std::string& programFolder) {
  ThemeList themes;
  std::set<std::string> found;
  for (const std::string& folder : ThemeFolders(programFolder)) {
    std::error_code error;
    // A folder that cannot be opened yields no themes, and an error while stepping ends that
    // folder.
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::string name = entries->path().filename().string();
      // ends_with is case-sensitive, and a bare ".zip" has no identifier, so both are skipped.
      if (name.size() <= kPackExtension.size() || !name.ends_with(kPackExtension)) continue;
      std::error_code statError;
      if (!entries->is_regular_file(statError)) continue;
      std::string id = name.substr(0, name.size() - kPackExtension.size());
      // The first folder wins, so a user pack hides a shipped one of the same identifier.
      if (found.insert(id).second) themes.push_back({std::move(id), {}});
    }
  }
  std::sort(themes.begin(), themes.end(), [](const ThemeInfo& a, const ThemeInfo& b) {
    const std::string lowerA = AsciiLower(a.id);
    const std::string lowerB = AsciiLower(b.id);
    // Byte order breaks ties, so "ABC" always sorts before "abc".
    return lowerA != lowerB ? lowerA < lowerB : a.id < b.id;
  });
  for (ThemeInfo& theme : themes) theme.displayName = ThemeDisplayName(programFolder, theme.id);
  return themes;
}

std::string ThemeDisplayName(const std::string& programFolder, const std::string& themeId) {
  const std::string path = ThemePackPath(programFolder, themeId);
  // A missing pack (size below 0) or an empty one falls back to the identifier.
  if (path.empty() || RegularFileSize(path) <= 0) return themeId;
  const std::optional<std::string> config =
      ReadZipEntry(path, kConfigEntry, kDisplayNameBytes, OversizeEntry::kReadPrefix);
  if (!config) return themeId;
  // May be empty when theme.cfg has no complete Name line within the prefix.
  return ConfigValue(*config, "Theme", "Name");
}

bool LoadTheme(ThemeImages& images, Settings& settings, const ThemeList& themes,
               const std::string& programFolder, ThemeSetChoice sets) {
  std::string path = ThemePackPath(programFolder, settings.uiTheme);
  // Only a missing file triggers the fallback; an existing empty pack is kept, and LoadTheme then
  // returns false.
  if ((path.empty() || RegularFileSize(path) < 0) && !themes.empty()) {
    settings.uiTheme = themes.back().id;
    path = ThemePackPath(programFolder, settings.uiTheme);
  }

  // The toolbar suffix follows UI Size: uiSize 3 gives "_48".
  const SetSource sources[] = {
      {ImageSet::kControl, sets.control, "Buttons", "_16"},
      {ImageSet::kMenu, sets.menu, "Icons", "_16"},
      {ImageSet::kToolbar, sets.toolbar, "Icons", "_" + std::to_string(ToolbarIconEdge(settings.uiSize))},
  };
  // Restored before the pack is read, so every early return below leaves the chosen sets built-in.
  for (const SetSource& source : sources)
    if (source.chosen) images.RestoreBuiltin(source.set);

  if (path.empty() || RegularFileSize(path) <= 0) return false;
  // With kSkip, a theme.cfg over kMaxThemeEntryBytes counts as missing and the load fails.
  const std::optional<std::string> config =
      ReadZipEntry(path, kConfigEntry, kMaxThemeEntryBytes, OversizeEntry::kSkip);
  if (!config) return false;

  // Per picture its entry at the set's size and, for names given without ".png", the
  // entries of the other sizes a pack may hold, for screens that scale.
  struct Wanted {
    ImageSet set;
    std::string_view name;
    std::string entry;
    std::vector<std::string> otherSizes;
  };
  std::vector<Wanted> wanted;
  // A set, so an entry named by several pictures or sets is read and decoded once.
  std::set<std::string, std::less<>> entryNames;
  for (const SetSource& source : sources) {
    if (!source.chosen) continue;
    for (std::string_view name : ImageNames(source.set)) {
      const std::string value = ConfigValue(*config, source.section, name);
      if (value.empty()) continue;
      Wanted picture{source.set, name, value, {}};
      // Example: value "new" in a 32-pixel toolbar gives entry "new_32.png" and other sizes
      // new_16, new_24, new_48 and new_64; "New.PNG" is taken as it stands, with no other sizes.
      if (FindIgnoringCase(value, ".png") == std::string::npos) {
        picture.entry = value + source.suffix + ".png";
        for (int edge : kPictureEdges)
          if (const std::string other = value + "_" + std::to_string(edge) + ".png"; other != picture.entry)
            picture.otherSizes.push_back(other);
      }
      entryNames.insert(picture.entry);
      entryNames.insert(picture.otherSizes.begin(), picture.otherSizes.end());
      wanted.push_back(std::move(picture));
    }
  }

  std::map<std::string, QPixmap, std::less<>> decoded;
  ReadZipEntries(path, entryNames, kMaxThemeEntryBytes, OversizeEntry::kSkip,
                 [&](const std::string& entry, std::string bytes) {
                   // An entry that fails to decode is simply absent from the map.
                   if (QPixmap picture = DecodePicture(bytes); !picture.isNull())
                     decoded.emplace(entry, std::move(picture));
                 });
  for (const Wanted& picture : wanted) {
    const auto own = decoded.find(picture.entry);
    // Without its own-size entry, a picture stays built-in even when other sizes were decoded.
    if (own == decoded.end()) continue;
    // Replace comes first so that the own size leads the list before AddSize appends the rest.
    images.Replace(picture.set, picture.name, own->second);
    for (const std::string& other : picture.otherSizes)
      if (const auto size = decoded.find(other); size != decoded.end())
        images.AddSize(picture.set, picture.name, size->second);
  }
  // True once theme.cfg was read, even if no picture was replaced.
  return true;
}

}  // namespace tolvane
