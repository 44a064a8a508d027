// The pictures of the windowed interface, in three named sets.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QColor;
class QImage;

namespace tolvane {

enum class ImageSet {
  kControl,  // the Convert button and the two buttons of the add-input chooser
  kMenu,     // menu entries, the small buttons beside the output boxes, box items
  kToolbar,  // toolbar buttons, drawn at the toolbar icon edge of `UI Size`
};

inline constexpr std::string_view kControlImageNames[] = {"Convert", "InFiles", "InFolder"};
inline constexpr std::string_view kMenuImageNames[] = {
    "New",  "Add",    "OutFolder",  "OutFormat", "FavFolder", "ImportFiles", "ExportFiles",
    "Exit", "Copy",   "Delete",     "SelectAll", "Convert",   "CustomConverter",
    "Preferences",    "Help",       "Email",     "Web",       "Updates",     "About"};
inline constexpr std::string_view kToolbarImageNames[] = {
    "New", "Add", "OutFolder", "Preferences", "Convert", "Help", "Email", "Web", "Updates"};

// The names that `set` holds pictures for.
std::span<const std::string_view> ImageNames(ImageSet set);

// Every picture of the three sets, plus the About banner. It starts as the built-in
// drawings (`LoadBuiltinImages`); a theme pack then replaces some of them. A picture may
// come in further sizes, so that a scaled screen draws the one that is sharp there.
// Under a dark colour scheme the pictures are handed out with their dark outlines drawn
// in the scheme's text colour (WithOutlines), so that they stay visible.
class ThemeImages {
 public:
  // The set's picture `name` at the set's own size; a null pixmap for a name that the
  // set does not have.
  QPixmap Pixmap(ImageSet set, std::string_view name) const;
  // The same picture as an icon holding every size it comes in; a null icon for an
  // unknown name.
  QIcon Icon(ImageSet set, std::string_view name) const;
  // The 360 x 40 banner at the top of the About dialog.
  const QPixmap& AboutBanner() const { return aboutBanner_; }

  // Shows `picture` for `name` of `set` from now on, in that size only; a name the set
  // does not have is ignored.
  void Replace(ImageSet set, std::string_view name, const QPixmap& picture);
  // Offers `picture` as a further size of `name` of `set`.
  void AddSize(ImageSet set, std::string_view name, const QPixmap& picture);
  // Gives every picture of `set` back its built-in drawing.
  void RestoreBuiltin(ImageSet set);

 private:
  friend ThemeImages LoadBuiltinImages();
  // The sizes of one picture, the set's own first.
  using PictureMap = std::map<std::string, std::vector<QPixmap>, std::less<>>;

  std::array<PictureMap, 3> current_;
  std::array<PictureMap, 3> builtin_;
  QPixmap aboutBanner_;
};

// `picture` with its dark pixels (outlines drawn in black or dark ink) in `outline`,
// each keeping its opacity; the rest as it is.
QImage WithOutlines(const QImage& picture, const QColor& outline);

// The pictures compiled into the program: Convert 64 x 64 and InFiles, InFolder
// 48 x 48 for the control set, one 16 x 16 picture per name shared by the menu and
// toolbar sets, and the About banner. Needs a running QGuiApplication.
ThemeImages LoadBuiltinImages();

}  // namespace tolvane
