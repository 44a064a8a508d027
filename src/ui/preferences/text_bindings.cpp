/*
 * Controls for text, date and font-name rows. TextBinding edits a string field in a line edit; for
 * ImageFile rows it treats the bytes as a file-system name and adds a "..." button that opens the
 * watermark file dialog. DateBinding shows an integer count of seconds in a date-time edit.
 * FontListBinding fills a drop-down from a list setting. Its picker adds the chosen family to that
 * list in the shared record at once, selects it, then reports the whole font through fontChosen.
 */
#include "ui/preferences/text_bindings.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "text/string_util.h"
#include "ui/file_filters.h"
#include "ui/preferences/color_bindings.h"

namespace tolvane {
namespace {

// Nominal heights for ControlHeight; the date edit and the drop-down use the taller one.
constexpr int kFieldHeight = 20;
constexpr int kListHeight = 21;
// A text field. The watermark picture is a path: its bytes are shown as the file
// system's names, and a "..." button chooses it.
class TextBinding : public SettingBinding {
 public:
  TextBinding(const SettingDef& def, BindingContext& context, QWidget* parent)
      : SettingBinding(def), context_(context), field_(new QLineEdit(parent)) {
    // textEdited fires only on user edits and not on setText, so filling the field raises no
    // change.
    QObject::connect(field_, &QLineEdit::textEdited, field_, [this] { NotifyChanged(); });
    if (IsPath()) {
      button_ = MakePickerButton(parent);
      QObject::connect(button_, &QPushButton::clicked, button_, [this] { Pick(); });
    }
  }

  void Place(const QRect& area) override {
    if (button_)
      PlaceWithPicker(*field_, kFieldHeight, *button_, area);
    else
      field_->setGeometry(area.x(), area.y(), area.width(), ControlHeight(*field_, kFieldHeight));
  }
  // Asks for no width: the field fits whatever the row gives it.
  int NeededWidth() const override { return 0; }

 protected:
  void Fill(const Settings& settings) override { field_->setText(Shown(TextSetting(settings, def()))); }
  void Read(Settings& settings) const override {
    // The raw text is cleaned here, so a stored value with a TAB or line break reads back
    // differently, and Load marks it as not shown exactly.
    SetTextSetting(settings, def(), CleanFieldText(Stored(field_->text())));
  }
  QString State() const override { return field_->text(); }

 private:
  bool IsPath() const { return def().dialog.control == DialogControl::ImageFile; }

  QString Shown(const std::string& text) const {
    const QByteArray bytes = QByteArray::fromStdString(text);
    // Paths go through the file system's name encoding, other texts through UTF-8.
    return IsPath() ? QFile::decodeName(bytes) : QString::fromUtf8(bytes);
  }
  std::string Stored(const QString& text) const {
    return (IsPath() ? QFile::encodeName(text) : text.toUtf8()).toStdString();
  }

  void Pick() {
    const std::string start(TrimBlanks(Stored(field_->text())));
    const std::string chosen = context_.fileDialogs.OpenFile(
        context_.texts.LookupText("Dialog", "Select Watermark Image"), start,
        WatermarkImageFilters(context_.texts));
    // An empty result means nothing was chosen, and the field stays as it was.
    if (chosen.empty()) return;
    field_->setText(Shown(chosen));
    // setText raises no textEdited, so the change is reported here.
    NotifyChanged();
  }

  BindingContext& context_;
  QLineEdit* field_;
  QPushButton* button_ = nullptr;
};

// Settings dates count seconds on the local clock; shown as UTC they read as stored.
class DateBinding : public SettingBinding {
 public:
  DateBinding(const SettingDef& def, QWidget* parent)
      : SettingBinding(def), edit_(new QDateTimeEdit(parent)) {
    // UTC applies no zone offset, so the stored seconds show unchanged.
    edit_->setTimeSpec(Qt::UTC);
    edit_->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
    edit_->setCalendarPopup(true);
    // Limiting the range to 0 .. INT32_MAX seconds keeps every edited value within the int32_t
    // that Read writes.
    edit_->setDateTimeRange(QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                            QDateTime::fromSecsSinceEpoch(std::numeric_limits<int32_t>::max(),
                                                          Qt::UTC));
    QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, edit_, [this] { NotifyChanged(); });
  }

  void Place(const QRect& area) override {
    edit_->setGeometry(area.x(), area.y(), area.width(), ControlHeight(*edit_, kListHeight));
  }
  int NeededWidth() const override { return edit_->sizeHint().width(); }

 protected:
  void Fill(const Settings& settings) override {
    edit_->setDateTime(QDateTime::fromSecsSinceEpoch(IntegerSetting(settings, def()), Qt::UTC));
  }
  void Read(Settings& settings) const override {
    SetIntegerSetting(settings, def(), static_cast<int32_t>(edit_->dateTime().toSecsSinceEpoch()));
  }
  QString State() const override { return QString::number(edit_->dateTime().toSecsSinceEpoch()); }

 private:
  QDateTimeEdit* edit_;
};

}  // namespace

std::unique_ptr<SettingBinding> MakeTextBinding(const SettingDef& def, BindingContext& context,
                                                QWidget* parent) {
  return std::make_unique<TextBinding>(def, context, parent);
}

std::unique_ptr<SettingBinding> MakeDateBinding(const SettingDef& def, QWidget* parent) {
  return std::make_unique<DateBinding>(def, parent);
}

FontListBinding::FontListBinding(const SettingDef& def, BindingContext& context, QWidget* parent)
    : SettingBinding(def),
      context_(context),
      list_(FindSetting(def.group, def.dialog.list)),
      box_(new QComboBox(parent)),
      button_(MakePickerButton(parent)) {
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { Pick(); });
  Fill(context.settings);  // the items as they will be, for the width they need
}

void FontListBinding::Place(const QRect& area) { PlaceWithPicker(*box_, kListHeight, *button_, area); }

int FontListBinding::NeededWidth() const {
  return ComboWidth(*box_) + PickerWidth(*button_);
}

// One item per entry of the list; a list without entries shows the font alone. The
// item that names the font without regard to case is chosen, else the first.
void FontListBinding::Fill(const Settings& settings) {
  box_->clear();
  const std::string font = TextSetting(settings, def());
  // list_ can be null; then there are no entries, and the font alone is listed when it is set.
  std::vector<std::string> names = list_ ? ListEntries(TextSetting(settings, *list_))
                                         : std::vector<std::string>{};
  if (names.empty() && !font.empty()) names.push_back(font);
  int chosen = -1;
  for (const std::string& name : names) {
    // With entries Arial and Courier, the font "courier" chooses index 1. With "Times", index 0 is
    // chosen, so Read would write Arial and Load marks the value as not shown exactly.
    if (chosen < 0 && EqualsIgnoringCase(name, font)) chosen = box_->count();
    box_->addItem(ToQString(name));
  }
  // With no items, as with an empty list and an empty font, no item is chosen and the current text
  // is empty.
  box_->setCurrentIndex(box_->count() > 0 ? std::max(chosen, 0) : -1);
}

void FontListBinding::Read(Settings& settings) const {
  // toStdString gives UTF-8, which is what ToQString expects when filling.
  SetTextSetting(settings, def(), box_->currentText().toStdString());
}

QString FontListBinding::State() const { return box_->currentText(); }

void FontListBinding::Pick() {
  // Size and style come from startFont when it is set; the family is always the box's current
  // text.
  PickedFont start = startFont ? startFont() : PickedFont{};
  start.family = box_->currentText().toStdString();
  std::optional<PickedFont> chosen = context_.pickers.PickFont(context_.owner, start);
  if (!chosen) return;
  // Commas are removed before the family is compared, listed or shown.
  std::erase(chosen->family, ',');
  std::vector<std::string> shown;
  for (int i = 0; i < box_->count(); ++i) shown.push_back(box_->itemText(i).toStdString());
  if (list_) {
    std::vector<std::string> names = ListEntries(TextSetting(context_.settings, *list_));
    if (names.empty()) names = shown;  // the box stands in for an empty list
    // The check is exact, letter case included. The list in the shared record grows now, whether
    // the dialog later ends with OK or Cancel.
    if (std::ranges::find(names, chosen->family) == names.end())
      AppendListEntry(context_.settings, *list_, chosen->family, shown);
  }
  int index = box_->findText(ToQString(chosen->family));  // exact, letter case counts
  if (index < 0) {
    box_->addItem(ToQString(chosen->family));
    index = box_->count() - 1;
  }
  box_->setCurrentIndex(index);
  // Passes on the whole picked font, not just the family that the box keeps.
  if (fontChosen) fontChosen(*chosen);
  NotifyChanged();
}

}  // namespace tolvane
