// Theme packs: finding them and putting their pictures in place of the built-in ones.
// Packs are looked for in two "gfx" folders: the user's ("$XDG_DATA_HOME/tolvane/gfx/")
// and the program's data folder (platform/data_folders.h), which holds the shipped
// pack. A user's pack hides a shipped one of the same identifier.
//
// A theme pack is a ZIP archive "gfx/<identifier>.zip" that holds "theme.cfg" and PNG
// pictures. theme.cfg names, in section "Theme", the pack's display name ("Name"), in
// section "Buttons" the picture of each control image and in section "Icons" the
// picture of each menu and toolbar image. A value that contains ".png" (in any case)
// is the entry's full name; any other value gets the set's size suffix and ".png":
// "_16" for the control and menu sets, "_" and the toolbar icon edge for the toolbar
// set (value "new" gives new_16.png in the menu and new_32.png in a 32-pixel toolbar);
// such a picture also takes the pack's other sizes of it (new_24.png ... new_64.png), so
// that a scaled screen draws a sharp one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "ui/theme_images.h"

namespace tolvane {

struct ThemeInfo {
  std::string id;           // file name of the pack without ".zip"; `UI Theme` holds one
  std::string displayName;
};

// The packs found by `ScanThemes`, ordered by identifier (ASCII case ignored).
using ThemeList = std::vector<ThemeInfo>;

// Which of the three picture sets `LoadTheme` replaces.
struct ThemeSetChoice {
  bool control = true;
  bool menu = true;
  bool toolbar = true;
};

// Edge in pixels of the toolbar pictures for a `UI Size` value: 16, 24, 32, 48 or 64
// for 0 to 4, and 16 for any other value.
int ToolbarIconEdge(int32_t uiSize);

// The folders searched for packs, in order: the user's, then the "gfx" folder of the
// program's data folder for a program in `programFolder` (which ends in "/").
std::vector<std::string> ThemeFolders(const std::string& programFolder);

// Every regular file "*.zip" in the theme folders, with its display name; an
// identifier found in both folders counts once. Empty when neither folder can be read.
ThemeList ScanThemes(const std::string& programFolder);

// The "Name" of section "Theme" within the first 255 bytes of the pack's theme.cfg,
// which may be empty. The identifier itself when the pack is missing or empty, or
// holds no readable theme.cfg.
std::string ThemeDisplayName(const std::string& programFolder, const std::string& themeId);

// Puts the pictures of the pack `UI Theme` in place of those of the chosen sets. When
// that pack does not exist and `themes` is not empty, `UI Theme` becomes the last
// theme of the list first. Each chosen set starts again from the built-in pictures;
// a picture that the pack does not name, does not hold, holds over the size limit or
// holds in a form that cannot be decoded as PNG stays built-in. Returns false when no
// pack's theme.cfg could be read, which leaves the chosen sets built-in.
bool LoadTheme(ThemeImages& images, Settings& settings, const ThemeList& themes,
               const std::string& programFolder, ThemeSetChoice sets = {});

}  // namespace tolvane
