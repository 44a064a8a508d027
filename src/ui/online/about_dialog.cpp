/*
 * Builds the About dialog at fixed pixel positions on a 360 by 240 layout that GrowWithFont may
 * enlarge. At the top is the banner strip, then a sunken frame around the title and notice lines
 * and the two link rows. Each link is a rich-text label whose activation goes to OpenTarget
 * through the window's services, which warns when opening fails. BannerForPalette inverts the
 * banner in a dark scheme. The link handlers hold texts and services by reference, so both must
 * outlive the dialog.
 */
#include "ui/online/about_dialog.h"

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "program/product_info.h"
#include "ui/online/dialog_parts.h"
#include "ui/online/open_target.h"
#include "ui/caption_link.h"
#include "ui/font_scale.h"
#include "ui/web_targets.h"

namespace tolvane {
namespace {

constexpr QSize kSize(360, 240);
constexpr std::string_view kGroup = "About";

// A link in blue, also while the mouse is over it, that opens `target` through the
// window's services. A dark colour scheme, where blue would hardly show, gives its own
// link colour.
QLabel* AddLink(QDialog& dialog, const std::string& shown, const std::string& target,
                const QRect& place, WindowServices& services, LanguageTable& texts) {
  // A window lightness below 128 counts as dark, the same test that BannerForPalette makes.
  const QPalette& palette = dialog.palette();
  const QColor colour = palette.color(QPalette::Window).lightness() < 128
                            ? palette.color(QPalette::Link)
                            : QColor(0, 0, 255);
  // The href is only a tag: the real target travels in the lambda, so the shown text can differ
  // from what opens, as it does for the mail link. The escaping makes characters such as "<" show
  // as written.
  const QString html = QStringLiteral("<a href=\"link\" style=\"color:%1;\">%2</a>")
                           .arg(colour.name(), QString::fromStdString(shown).toHtmlEscaped());
  QLabel* link = AddLabel(dialog, {}, place, Qt::AlignLeft | Qt::AlignVCenter);
  link->setTextFormat(Qt::RichText);
  link->setText(html);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  QObject::connect(link, &QLabel::linkActivated, &dialog,
                   [&services, &texts, target] { OpenTarget(services, texts, target); });
  return link;
}

}  // namespace

QPixmap BannerForPalette(const QPixmap& banner, const QPalette& palette) {
  if (palette.color(QPalette::Window).lightness() >= 128 || banner.isNull()) return banner;
  // ARGB32 makes each scan line an array of QRgb that can be rewritten in place.
  QImage turned = banner.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < turned.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(turned.scanLine(y));
    for (int x = 0; x < turned.width(); ++x) {
      const QColor colour = QColor::fromRgba(row[x]).toHsl();
      // Only the lightness turns over: white paper at 255 becomes 0, a light grey at 200 becomes
      // 55, while hue, saturation and alpha stay.
      row[x] = QColor::fromHsl(colour.hslHue(), colour.hslSaturation(), 255 - colour.lightness(),
                               colour.alpha())
                   .rgba();
    }
  }
  QPixmap result = QPixmap::fromImage(turned);
  // The new pixmap takes the original's ratio, so it keeps the same logical size.
  result.setDevicePixelRatio(banner.devicePixelRatio());
  return result;
}

QDialog* ShowAbout(QWidget* owner, LanguageTable& texts, const ThemeImages& images,
                   WindowServices& services) {
  QDialog* dialog = CreateModalDialog(owner, texts.LookupText(kGroup, "Title"), kSize);
  dialog->setObjectName(QStringLiteral("about"));

  auto* banner = new QLabel(dialog);
  banner->setObjectName(QStringLiteral("banner"));
  // The banner covers the top 40 pixels, above the frame that runs from 40 to 190; the OK row sits
  // below the frame.
  banner->setGeometry(0, 0, 360, 40);
  const QPixmap picture = BannerForPalette(images.AboutBanner(), dialog->palette());
  banner->setPixmap(picture);
  auto* frame = new QFrame(dialog);
  frame->setGeometry(0, 40, 360, 150);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);

  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
  AddLabel(*dialog, ProgramTitle(), QRect(20, 50, 320, 20), centred);
  AddLabel(*dialog, NoticeLine(), QRect(20, 70, 320, 20), centred);
  QLabel* webLabel = AddLabel(*dialog, texts.LookupText(kGroup, "Website"), QRect(80, 100, 60, 20),
                             Qt::AlignLeft | Qt::AlignVCenter);
  QLabel* mailLabel = AddLabel(*dialog, texts.LookupText(kGroup, "Email"), QRect(80, 120, 50, 20),
                               Qt::AlignLeft | Qt::AlignVCenter);
  const std::string site = WebSiteAddress();
  QLabel* webLink = AddLink(*dialog, site, site, QRect(140, 100, 215, 20), services, texts);
  webLink->setObjectName(QStringLiteral("webLink"));
  // Without a web site there is no page to lead to.
  webLabel->setVisible(!site.empty());
  webLink->setVisible(!site.empty());
  // The label shows the bare address, while activating it opens SupportMailLink(); unlike the web
  // row, this row is shown even without a web site.
  QLabel* mailLink = AddLink(*dialog, std::string(kSupportAddress), SupportMailLink(),
                             QRect(140, 120, 215, 20), services, texts);
  mailLink->setObjectName(QStringLiteral("mailLink"));
  LinkCaption(*webLabel, *webLink);
  LinkCaption(*mailLabel, *mailLink);

  auto* ok = new QPushButton(QString::fromStdString(texts.LookupText("Dialog", "OK")), dialog);
  ok->setGeometry(140, 200, 80, 25);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  GrowWithFont(*dialog);
  // A larger window shows the banner across its width.
  banner->setScaledContents(banner->width() > picture.width());
  ShowWithFocus(*dialog, ok);
  return dialog;
}

}  // namespace tolvane
