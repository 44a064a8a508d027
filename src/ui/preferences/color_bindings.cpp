/*
 * Implements two colour bindings for the preferences dialog and the helpers for comma-separated
 * colour lists. ColorBinding shows a swatch button next to a read-only colour text. The button
 * opens the context's colour picker, and the text is what Read stores. ColorListBinding shows a
 * drop-down of colours taken from a companion list setting, each item holding its colour text as
 * data. Its picker button adds a newly picked colour both to the box and to that list setting.
 * Colour text passes through ColorFromText and ColorToText, so stored values are in the form
 * ColorToText writes.
 */
#include "ui/preferences/color_bindings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <array>

#include "settings/color_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr int kSwatchButtonWidth = 44;
constexpr int kSwatchButtonHeight = 22;
constexpr QSize kButtonSwatch{34, 12};
constexpr QSize kItemSwatch{16, 16};
constexpr int kFieldOffset = 50;  // the colour text starts 50 pixels after the button
constexpr int kFieldHeight = 20;
constexpr int kListHeight = 21;

struct NamedColor {
  std::string_view key;  // text group "Preferences"
  std::string_view text;
};

// The text side is compared as-is with the upper-cased colour text. For example, "#FF0000" or a
// three-digit form gets the generic name, not a named one.
constexpr std::array<NamedColor, 19> kNamedColors{{
    {"Black", "000000"},  {"Silver", "C0C0C0"}, {"Gray", "808080"},   {"White", "FFFFFF"},
    {"Maroon", "800000"}, {"Red", "FF0000"},    {"Purple", "800080"}, {"Fuchsia", "FF00FF"},
    {"Green", "008000"},  {"Lime", "00FF00"},   {"Olive", "808000"},  {"Yellow", "FFFF00"},
    {"Navy", "000080"},   {"Blue", "0000FF"},   {"Teal", "008080"},   {"Aqua", "00FFFF"},
    {"Orange", "FF8000"}, {"Brown", "804000"},  {"Violet", "8000FF"},
}};

QColor ToQColor(Rgb color) { return QColor(color.red, color.green, color.blue); }

// Fills a pixmap of the given size with the colour, for use as a button or item icon.
QPixmap Swatch(Rgb color, QSize size) {
  QPixmap swatch(size);
  swatch.fill(ToQColor(color));
  return swatch;
}

class ColorBinding : public SettingBinding {
 public:
  ColorBinding(const SettingDef& def, BindingContext& context, QWidget* parent)
      : SettingBinding(def),
        context_(context),
        button_(new QPushButton(parent)),
        field_(new QLineEdit(parent)) {
    button_->setAutoDefault(false);
    button_->setIconSize(kButtonSwatch);
    field_->setReadOnly(true);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Pick(); });
  }

  void Place(const QRect& area) override {
    button_->setGeometry(area.x(), area.y(), kSwatchButtonWidth, kSwatchButtonHeight);
    field_->setGeometry(area.x() + kFieldOffset, area.y(), area.width() - kFieldOffset,
                        ControlHeight(*field_, kFieldHeight));
  }
  int NeededWidth() const override { return kFieldOffset + field_->sizeHint().width(); }

 protected:
  void Fill(const Settings& settings) override { Show(ColorFromText(TextSetting(settings, def()))); }
  void Read(Settings& settings) const override {
    // Re-parses the shown text instead of storing it directly, so the stored value is always in
    // ColorToText's form.
    SetTextSetting(settings, def(), ColorToText(ColorFromText(field_->text().toStdString())));
  }
  QString State() const override { return field_->text(); }

 private:
  void Show(Rgb color) {
    button_->setIcon(Swatch(color, kButtonSwatch));
    field_->setText(ToQString(ColorToText(color)));
  }

  void Pick() {
    const Rgb start = ColorFromText(field_->text().toStdString());
    const std::optional<Rgb> chosen = context_.pickers.PickColor(context_.owner, start);
    // Cancelling, or picking the colour already shown, changes nothing and sends no notification.
    if (!chosen || *chosen == start) return;
    Show(*chosen);
    NotifyChanged();
  }

  BindingContext& context_;
  QPushButton* button_;
  QLineEdit* field_;
};

class ColorListBinding : public SettingBinding {
 public:
  // list_ comes from FindSetting and may be null. With null the box shows only the chosen colour,
  // and picks never touch a list setting.
  ColorListBinding(const SettingDef& def, BindingContext& context, QWidget* parent)
      : SettingBinding(def),
        context_(context),
        list_(FindSetting(def.group, def.dialog.list)),
        box_(new QComboBox(parent)),
        button_(MakePickerButton(parent)) {
    box_->setIconSize(kItemSwatch);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { Pick(); });
    // Fills at construction from context.settings, so NeededWidth measures the real items before
    // the row is placed.
    Fill(context.settings);  // the items as they will be, for the width they need
  }

  void Place(const QRect& area) override {
    PlaceWithPicker(*box_, kListHeight, *button_, area);
  }
  int NeededWidth() const override { return ComboWidth(*box_) + PickerWidth(*button_); }

 protected:
  // One item per entry of the list setting; a list without entries shows the chosen
  // colour alone. The item of the chosen colour is chosen, else the first.
  void Fill(const Settings& settings) override {
    box_->clear();
    std::vector<std::string> entries = list_ ? ListEntries(TextSetting(settings, *list_))
                                             : std::vector<std::string>{};
    if (entries.empty()) entries.push_back(TextSetting(settings, def()));
    for (const std::string& entry : entries) AddItem(entry);
    // IndexOf gives -1 when the chosen colour has no item, and std::max turns that into the first
    // item.
    box_->setCurrentIndex(std::max(0, IndexOf(ColorFromText(TextSetting(settings, def())))));
  }
  void Read(Settings& settings) const override {
    // With no item chosen the setting keeps its colour.
    if (box_->currentIndex() >= 0) SetTextSetting(settings, def(), ColorToText(CurrentColor()));
  }
  QString State() const override { return ToQString(ColorToText(CurrentColor())); }

 private:
  Rgb CurrentColor() const {
    return ColorFromText(box_->currentData().toString().toStdString());
  }

  int IndexOf(Rgb color) const {
    for (int i = 0; i < box_->count(); ++i)
      if (ColorFromText(box_->itemData(i).toString().toStdString()) == color) return i;
    return -1;
  }

  void AddItem(const std::string& colorText) {
    box_->addItem(Swatch(ColorFromText(colorText), kItemSwatch),
                  ToQString(ColorItemName(context_.texts, colorText)), ToQString(colorText));
  }

  std::vector<std::string> ShownEntries() const {
    std::vector<std::string> shown;
    for (int i = 0; i < box_->count(); ++i) shown.push_back(box_->itemData(i).toString().toStdString());
    return shown;
  }

  void Pick() {
    const std::optional<Rgb> chosen = context_.pickers.PickColor(context_.owner, CurrentColor());
    if (!chosen) return;
    if (list_) {
      // Reads the list from context_.settings and writes to it here at pick time, not when Read
      // runs.
      std::vector<std::string> entries = ListEntries(TextSetting(context_.settings, *list_));
      if (entries.empty()) entries = ShownEntries();  // the box stands in for an empty list
      const bool listed = std::ranges::any_of(
          entries, [&](const std::string& entry) { return ColorFromText(entry) == *chosen; });
      // Appends only a colour not yet listed. The shown entries let AppendListEntry first seed an
      // empty list with the box's items.
      if (!listed) AppendListEntry(context_.settings, *list_, ColorToText(*chosen), ShownEntries());
    }
    // Adds an item only when the box lacks the colour, so the second IndexOf always finds it.
    if (IndexOf(*chosen) < 0) AddItem(ColorToText(*chosen));
    box_->setCurrentIndex(IndexOf(*chosen));
    NotifyChanged();
  }

  BindingContext& context_;
  const SettingDef* list_;
  QComboBox* box_;
  QPushButton* button_;
};

}  // namespace

std::unique_ptr<SettingBinding> MakeColorBinding(const SettingDef& def, BindingContext& context,
                                                 QWidget* parent) {
  return std::make_unique<ColorBinding>(def, context, parent);
}

std::unique_ptr<SettingBinding> MakeColorListBinding(const SettingDef& def,
                                                     BindingContext& context, QWidget* parent) {
  return std::make_unique<ColorListBinding>(def, context, parent);
}

std::string ColorItemName(LanguageTable& texts, std::string_view colorText) {
  // For example "ff0000" becomes "FF0000", matches Red and gets that key's text. "123abc" gives
  // the "Color" text followed by " #123ABC".
  const std::string upper = AsciiUpper(colorText);
  for (const NamedColor& named : kNamedColors)
    if (named.text == upper) return texts.LookupText("Preferences", named.key);
  return texts.LookupText("Preferences", "Color") + " #" + upper;
}

std::vector<std::string> ListEntries(std::string_view list) {
  std::vector<std::string> entries;
  // Blanks are trimmed and empty entries dropped. For example " A, ,B," gives {"A", "B"}, and an
  // empty list gives no entries.
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view entry = TrimBlanks(list.substr(0, comma));
    if (!entry.empty()) entries.emplace_back(entry);
    if (comma == std::string_view::npos) return entries;
    list.remove_prefix(comma + 1);
  }
}

void AppendListEntry(Settings& settings, const SettingDef& list, const std::string& entry,
                     const std::vector<std::string>& shown) {
  std::string text = TextSetting(settings, list);
  // A list with no entries, even one of blanks and commas, is replaced by the shown items and then
  // the new entry. For example shown {"000000","FFFFFF"} and entry "FF0000" give
  // "000000,FFFFFF,FF0000", while "A,B" becomes "A,B,FF0000".
  if (ListEntries(text).empty()) {
    text.clear();
    for (const std::string& item : shown) text += item + ",";
  } else {
    text += ",";
  }
  SetTextSetting(settings, list, text + entry);
}

}  // namespace tolvane
