#include "ui/theme_images.h"

#include <QString>

#include "text/string_util.h"

// Static libraries drop a resource unless something refers to it; this reference
// also registers the built-in pictures. It must sit outside any namespace.
static void RegisterBuiltinPictures() { Q_INIT_RESOURCE(theme_builtin); }

namespace tolvane {
namespace {

size_t IndexOf(ImageSet set) { return static_cast<size_t>(set); }

QPixmap BuiltinPicture(std::string_view folder, std::string_view name) {
  const std::string path = ":/builtin/" + std::string(folder) + "/" + AsciiLower(name) + ".png";
  return QPixmap(QString::fromStdString(path), "PNG");
}

}  // namespace

std::span<const std::string_view> ImageNames(ImageSet set) {
  switch (set) {
    case ImageSet::kControl:
      return kControlImageNames;
    case ImageSet::kMenu:
      return kMenuImageNames;
    case ImageSet::kToolbar:
      return kToolbarImageNames;
  }
  return {};
}

QPixmap ThemeImages::Pixmap(ImageSet set, std::string_view name) const {
  const PictureMap& pictures = current_[IndexOf(set)];
  const auto found = pictures.find(name);
  return found == pictures.end() ? QPixmap() : found->second;
}

QIcon ThemeImages::Icon(ImageSet set, std::string_view name) const {
  const QPixmap picture = Pixmap(set, name);
  return picture.isNull() ? QIcon() : QIcon(picture);
}

void ThemeImages::Replace(ImageSet set, std::string_view name, const QPixmap& picture) {
  PictureMap& pictures = current_[IndexOf(set)];
  const auto found = pictures.find(name);
  if (found != pictures.end()) found->second = picture;
}

void ThemeImages::RestoreBuiltin(ImageSet set) { current_[IndexOf(set)] = builtin_[IndexOf(set)]; }

ThemeImages LoadBuiltinImages() {
  RegisterBuiltinPictures();
  ThemeImages images;
  for (ImageSet set : {ImageSet::kControl, ImageSet::kMenu, ImageSet::kToolbar}) {
    const std::string_view folder = set == ImageSet::kControl ? "buttons" : "icons";
    for (std::string_view name : ImageNames(set))
      images.builtin_[IndexOf(set)].emplace(std::string(name), BuiltinPicture(folder, name));
    images.RestoreBuiltin(set);
  }
  images.aboutBanner_ = QPixmap(QStringLiteral(":/builtin/about_banner.png"), "PNG");
  return images;
}

}  // namespace tolvane
