/*
 * Builds and runs the preferences dialog: a page list at the left, a title band over a stack
 * holding one PreferencePage per settings group, and Defaults, OK and Cancel buttons, all placed
 * on a fixed grid scaled by the font. The constructor builds the frame, then the pages, then the
 * buttons, lays everything out and only then loads every page from the settings. Resizing grows
 * the list and page area by the size above the minimum and moves the buttons with it. OK stores
 * every page and saves; Defaults resets the settings themselves; both then ask the main window to
 * rebuild what changed and close.
 */
#include "ui/preferences/preferences_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

#include "ui/font_scale.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/setting_binding.h"
#include "ui/settings_saving.h"

namespace tolvane {
namespace {

// Unscaled pixels of the grid. OK (420, 80 wide), a 10 gap and Cancel (510, 80 wide) end at 590,
// leaving the same 10 margin at the right of the 600-wide client as at the left.
constexpr QSize kClientSize{600, 350};
constexpr QRect kPageList{10, 10, 120, 295};
constexpr QRect kTitleBand{140, 10, 450, 30};
constexpr QRect kPageTitle{150, 17, 330, 20};
constexpr QRect kPageArea{140, 50, 450, 255};
constexpr QRect kDefaultsButton{10, 315, 80, 25};
constexpr QRect kOkButton{420, 315, 80, 25};
constexpr QRect kCancelButton{510, 315, 80, 25};
constexpr int kButtonGap = 10;
constexpr int kTitleGrowth = 1;  // points: the page title is a little larger than the font

QString DialogText(LanguageTable& texts, std::string_view key) {
  return ToQString(texts.LookupText("Dialog", key));
}

// The request for the main window when the theme or the icon size changed; a new
// theme reloads every picture, so it wins over a new size.
RebuildRequest RequestFor(const std::string& oldTheme, int32_t oldSize, const Settings& now) {
  // Checked first, so a new theme together with a new icon size still yields kTheme.
  if (now.uiTheme != oldTheme) return RebuildRequest::kTheme;
  if (now.uiSize != oldSize) return RebuildRequest::kIconSize;
  return RebuildRequest::kNone;
}

}  // namespace

PreferencesDialog::PreferencesDialog(const PreferencesContext& context, int startPage,
                                     QWidget* owner)
    : QDialog(owner), context_(context), scale_(FontScale(font())) {
  setObjectName(QStringLiteral("preferences"));
  setWindowTitle(ToQString(context_.texts.LookupText("Preferences", "Title")));
  // Never smaller than the pages were drawn for; larger as the user left it, so that the
  // scrolling pages show more at once.
  setMinimumSize(Scaled(kClientSize, scale_));
  // A recorded size of 0 by 0 (the natural size) or one below the minimum gives way to the
  // minimum: recorded 500x400 against a minimum of 600x350 opens at 600x400.
  resize(minimumSize().expandedTo(QSize(context_.settings.preferencesWidth, context_.settings.preferencesHeight)));
  // The pages keep a reference to this context, so it is made before them and lives as long as the
  // dialog.
  bindingContext_ = std::make_unique<BindingContext>(BindingContext{
      .settings = context_.settings,
      .texts = context_.texts,
      .images = context_.images,
      .themes = context_.themes,
      .fileDialogs = context_.fileDialogs,
      .pickers = context_.pickers,
      .owner = this});

  BuildFrame();
  // The stack and the list are filled in the same loop, so a page's stack index is also its list
  // item's index, which ShowPage and the list signal rely on.
  for (std::string_view group : PreferencePageGroups()) {
    pages_.push_back(std::make_unique<PreferencePage>(group, *bindingContext_, pageArea_));
    pageArea_->addWidget(pages_.back()->widget());
    pageList_->addTopLevelItem(
        new QTreeWidgetItem(QStringList{bindingContext_->Text(group)}));
  }
  BuildButtons();
  Arrange();

  // Every page is loaded, not just the one shown, so that OK can store every page back.
  for (const auto& page : pages_) page->Load(context_.settings);
  connect(pageList_, &QTreeWidget::currentItemChanged, this,
          [this] { ShowPage(pageList_->indexOfTopLevelItem(pageList_->currentItem())); });
  // A start page outside the pages falls back to kGeneralPage.
  ShowPage(startPage >= 0 && startPage < PageCount() ? startPage : kGeneralPage);

  if (owner) {
    // Centred on the owner's frame; without an owner the window system places it.
    QRect place(QPoint(), size());
    place.moveCenter(owner->frameGeometry().center());
    move(place.topLeft());
  }
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::BuildFrame() {
  pageList_ = new QTreeWidget(this);
  pageList_->setGeometry(Scaled(kPageList, scale_));
  pageList_->setHeaderHidden(true);
  pageList_->setAccessibleName(ToQString(context_.texts.LookupText("Preferences", "Pages")));
  pageList_->setRootIsDecorated(false);
  pageList_->setIndentation(0);
  // The chosen page stays marked while the focus is on the page's controls.
  QPalette palette = pageList_->palette();
  // The active highlight colours are copied to the inactive state.
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  pageList_->setPalette(palette);

  // The band is drawn in the colours of a text field (white and black in a light
  // scheme), so that it follows a dark one.
  band_ = new QFrame(this);
  band_->setGeometry(Scaled(kTitleBand, scale_));
  band_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  band_->setLineWidth(1);
  band_->setAutoFillBackground(true);
  band_->setBackgroundRole(QPalette::Base);
  band_->setForegroundRole(QPalette::Text);

  title_ = new QLabel(band_);
  // The title is a child of the band, so its place is made relative to the band: (150, 17) less
  // (140, 10) gives (10, 7).
  title_->setGeometry(Scaled(kPageTitle.translated(-kTitleBand.topLeft()), scale_));
  title_->setForegroundRole(QPalette::Text);
  QFont titleFont = font();
  titleFont.setPointSizeF(titleFont.pointSizeF() + kTitleGrowth);
  titleFont.setBold(true);
  title_->setFont(titleFont);

  pageArea_ = new QStackedWidget(this);
  pageArea_->setGeometry(Scaled(kPageArea, scale_));

  // Ctrl+Page Down and Ctrl+Page Up step through the pages from anywhere.
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
  // Both wrap around: from the last page next gives 0, and adding PageCount() keeps the previous
  // of page 0 at PageCount() - 1 instead of a negative remainder.
  connect(next, &QShortcut::activated, this, [this] { ShowPage((CurrentPage() + 1) % PageCount()); });
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
  connect(previous, &QShortcut::activated, this,
          [this] { ShowPage((CurrentPage() + PageCount() - 1) % PageCount()); });
}

void PreferencesDialog::BuildButtons() {
  const QRect defaultsPlace = Scaled(kDefaultsButton, scale_);
  const QRect okPlace = Scaled(kOkButton, scale_);
  const QRect cancelPlace = Scaled(kCancelButton, scale_);
  const auto make = [this](std::string_view key, const QRect& place) {
    auto* button = new QPushButton(DialogText(context_.texts, key), this);
    button->setGeometry(place);
    // No button takes the default on focus, so Enter always means OK.
    button->setAutoDefault(false);
    return button;
  };
  defaultsButton_ = make("Defaults", defaultsPlace);
  okButton_ = make("OK", okPlace);
  cancelButton_ = make("Cancel", cancelPlace);
  okButton_->setDefault(true);
  // A caption wider than its button widens it; OK and Cancel keep their right edges.
  defaultsButton_->resize(std::max(defaultsPlace.width(), defaultsButton_->sizeHint().width()),
                          defaultsPlace.height());
  // right() + 1 is the right edge: unscaled 510 + 80 = 590, so a 100-wide caption puts Cancel at
  // 490 and OK's right edge a gap to the left of that.
  const int cancelWidth = std::max(cancelPlace.width(), cancelButton_->sizeHint().width());
  cancelButton_->setGeometry(cancelPlace.right() + 1 - cancelWidth, cancelPlace.y(), cancelWidth,
                             cancelPlace.height());
  const int okWidth = std::max(okPlace.width(), okButton_->sizeHint().width());
  okButton_->setGeometry(cancelButton_->x() - Scaled(kButtonGap, scale_) - okWidth, okPlace.y(),
                         okWidth, okPlace.height());
  // The places at the minimum size; Arrange offsets them by the dialog's extra size.
  defaultsPlace_ = defaultsButton_->geometry();
  okPlace_ = okButton_->geometry();
  cancelPlace_ = cancelButton_->geometry();

  connect(okButton_, &QPushButton::clicked, this, &PreferencesDialog::ApplyAndClose);
  connect(defaultsButton_, &QPushButton::clicked, this, &PreferencesDialog::ResetAndClose);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

int PreferencesDialog::CurrentPage() const { return pageArea_->currentIndex(); }

void PreferencesDialog::ShowPage(int index) {
  if (index < 0 || index >= PageCount()) return;
  pageArea_->setCurrentIndex(index);
  QTreeWidgetItem* item = pageList_->topLevelItem(index);
  // When called from the list's own signal the item is already current and is not set again.
  if (pageList_->currentItem() != item) pageList_->setCurrentItem(item);
  title_->setText(item->text(0));
}

void PreferencesDialog::Arrange() {
  // Extra size over the minimum: the list grows down, the band wider, the page area both ways;
  // Defaults moves down, OK and Cancel down and right, then every page refits to the new area.
  const QSize extra = size() - minimumSize();
  pageList_->setGeometry(Scaled(kPageList, scale_).adjusted(0, 0, 0, extra.height()));
  band_->setGeometry(Scaled(kTitleBand, scale_).adjusted(0, 0, extra.width(), 0));
  pageArea_->setGeometry(Scaled(kPageArea, scale_).adjusted(0, 0, extra.width(), extra.height()));
  defaultsButton_->move(defaultsPlace_.topLeft() + QPoint(0, extra.height()));
  okButton_->move(okPlace_.topLeft() + QPoint(extra.width(), extra.height()));
  cancelButton_->move(cancelPlace_.topLeft() + QPoint(extra.width(), extra.height()));
  for (const auto& page : pages_) page->Fit(pageArea_->size());
}

void PreferencesDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Resizes that come before BuildButtons has made the buttons are skipped; the constructor
  // arranges once everything exists.
  if (cancelButton_) Arrange();
}

void PreferencesDialog::done(int result) {
  // Kept for the next opening, unless Defaults has just reset it.
  if (!reset_) RecordSize();
  QDialog::done(result);
}

void PreferencesDialog::RecordSize() {
  // The natural size is no size of its own: it follows the font.
  const bool natural = size() == minimumSize();
  context_.settings.preferencesWidth = natural ? 0 : width();
  context_.settings.preferencesHeight = natural ? 0 : height();
}

void PreferencesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pageList_->setFocus();
}

void PreferencesDialog::ApplyAndClose() {
  Settings& settings = context_.settings;
  // Taken before Store overwrites them, to tell which rebuild the main window needs.
  const std::string oldTheme = settings.uiTheme;
  const int32_t oldSize = settings.uiSize;
  for (const auto& page : pages_) page->Store(settings);
  RecordSize();
  // Runs after Store, so the flag is derived from the values just read back.
  UpdateColorCorrectionFlag(settings);
  SaveSettingsOrWarn(settings, context_.messages, context_.texts);
  Finish(RequestFor(oldTheme, oldSize, settings));
}

void PreferencesDialog::ResetAndClose() {
  if (!AskYesNo(context_.messages, context_.texts, "Ask reset to defaults", "Reset to Defaults",
                MessageIcon::kQuestion))
    return;
  Settings& settings = context_.settings;
  // What the window shows comes from the settings in force, not from the boxes.
  const std::string oldTheme = settings.uiTheme;
  const int32_t oldSize = settings.uiSize;
  ResetSettings(settings, /*consoleFace=*/false, context_.display);
  // Marks the reset so that done() does not write the dialog size back over the reset settings.
  reset_ = true;
  SaveSettingsOrWarn(settings, context_.messages, context_.texts);
  Finish(RequestFor(oldTheme, oldSize, settings));
}

void PreferencesDialog::Finish(RebuildRequest request) {
  // The rebuild callback is optional; accept() then closes the dialog through done().
  if (context_.rebuild) context_.rebuild(request);
  accept();
}

void OpenPreferences(const PreferencesContext& context, int startPage, QWidget* owner) {
  // Modal: the call returns only after the dialog has closed.
  PreferencesDialog dialog(context, startPage, owner);
  dialog.exec();
}

}  // namespace tolvane
