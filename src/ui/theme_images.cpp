/*
 * Keeps the built-in and current pictures of each of the three image sets as name-keyed maps in
 * two arrays indexed by the set's enum value. LoadBuiltinImages fills the built-in maps from
 * compiled resources and copies them to the current ones. Replace and AddSize change only names
 * already present, and RestoreBuiltin copies the built-in map back. Pixmap and Icon recolour dark
 * outlines on every call, so they follow the scheme in force when called.
 */
#include "ui/theme_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QString>

#include "text/string_util.h"

// Static libraries drop a resource unless something refers to it; this reference
// also registers the built-in pictures. It must sit outside any namespace.
static void RegisterBuiltinPictures() { Q_INIT_RESOURCE(theme_builtin); }

namespace tolvane {
namespace {

// Pixels darker than this grey count as outline.
constexpr int kOutlineGrey = 80;

// Gives 0, 1 and 2 in declaration order, matching the three-element arrays.
size_t IndexOf(ImageSet set) { return static_cast<size_t>(set); }

// `picture` as the colour scheme in force shows it: with light outlines under a dark
// scheme, where dark ones would vanish.
QPixmap ForScheme(const QPixmap& picture) {
  const QPalette palette = QGuiApplication::palette();
  // A window lightness under 128 counts as a dark scheme; a null picture passes through unchanged.
  if (picture.isNull() || palette.color(QPalette::Window).lightness() >= 128) return picture;
  return QPixmap::fromImage(WithOutlines(picture.toImage(), palette.color(QPalette::WindowText)));
}

QPixmap BuiltinPicture(std::string_view folder, std::string_view name) {
  // Names are lower-cased: "Convert" of the control set is read from
  // ":/builtin/buttons/convert.png".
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
  // The first size is the set's own; a name whose list is empty also gives a null pixmap.
  if (found == pictures.end() || found->second.empty()) return {};
  return ForScheme(found->second.front());
}

QIcon ThemeImages::Icon(ImageSet set, std::string_view name) const {
  const PictureMap& pictures = current_[IndexOf(set)];
  const auto found = pictures.find(name);
  QIcon icon;
  if (found == pictures.end()) return icon;
  for (const QPixmap& size : found->second)
    if (!size.isNull()) icon.addPixmap(ForScheme(size));
  return icon;
}

void ThemeImages::Replace(ImageSet set, std::string_view name, const QPixmap& picture) {
  PictureMap& pictures = current_[IndexOf(set)];
  const auto found = pictures.find(name);
  // The whole list becomes this one picture and drops sizes added before, so AddSize calls must
  // follow it.
  if (found != pictures.end()) found->second = {picture};
}

void ThemeImages::AddSize(ImageSet set, std::string_view name, const QPixmap& picture) {
  PictureMap& pictures = current_[IndexOf(set)];
  const auto found = pictures.find(name);
  if (found != pictures.end()) found->second.push_back(picture);
}

QImage WithOutlines(const QImage& picture, const QColor& outline) {
  // ARGB32 gives one unpremultiplied QRgb per pixel, so the colour can be swapped while the alpha
  // is kept.
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    // Example: a pixel (30, 30, 30) at alpha 200 has grey 30, under 80, and becomes the outline
    // colour at alpha 200; fully transparent pixels are skipped.
    for (int x = 0; x < result.width(); ++x)
      if (qAlpha(line[x]) > 0 && qGray(line[x]) < kOutlineGrey)
        line[x] = qRgba(outline.red(), outline.green(), outline.blue(), qAlpha(line[x]));
  }
  return result;
}

void ThemeImages::RestoreBuiltin(ImageSet set) { current_[IndexOf(set)] = builtin_[IndexOf(set)]; }

ThemeImages LoadBuiltinImages() {
  RegisterBuiltinPictures();
  ThemeImages images;
  for (ImageSet set : {ImageSet::kControl, ImageSet::kMenu, ImageSet::kToolbar}) {
    const std::string_view folder = set == ImageSet::kControl ? "buttons" : "icons";
    for (std::string_view name : ImageNames(set))
      images.builtin_[IndexOf(set)].emplace(std::string(name), std::vector{BuiltinPicture(folder, name)});
    images.RestoreBuiltin(set);
  }
  images.aboutBanner_ = QPixmap(QStringLiteral(":/builtin/about_banner.png"), "PNG");
  return images;
}

}  // namespace tolvane
