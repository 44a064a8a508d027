/*
 * Shared base of the preference controls, plus their helpers. MakeBinding picks a binding for each
 * table row. Load fills a control and records whether the value survived the round trip, and Store
 * uses that record to decide whether to write, so Load must come before Store. The free helpers
 * reach fields through a row's member pointer and size controls by the font's scale.
 */
#include "ui/preferences/setting_binding.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "settings/setting_values.h"
#include "text/string_util.h"
#include "ui/font_scale.h"
#include "ui/preferences/choice_bindings.h"
#include "ui/preferences/color_bindings.h"
#include "ui/preferences/number_bindings.h"
#include "ui/preferences/text_bindings.h"

namespace tolvane {

QString BindingContext::Text(std::string_view key) const {
  return ToQString(texts.LookupText("Preferences", key));
}

void SettingBinding::Load(const Settings& settings) {
  Fill(settings);
  // The control is read into a copy so the record stays untouched. exact_ stays true only if every
  // written setting formats the same afterwards; a text with a TAB reads back without it and makes
  // it false.
  Settings probe = settings;
  Read(probe);
  exact_ = true;
  for (const SettingDef* written : Written())
    exact_ = exact_ && FormatSettingValue(probe, *written) == FormatSettingValue(settings, *written);
  // Taken after filling, so Store can tell a user change from what Fill put there.
  filledState_ = State();
}

void SettingBinding::Store(Settings& settings) const {
  // Writes when the value was shown exactly, when the binding does not keep values, or when the
  // user changed the control; otherwise the record keeps its value.
  if (exact_ || !KeepsWhatItCannotShow() || State() != filledState_) Read(settings);
}

std::unique_ptr<SettingBinding> MakeBinding(const SettingDef& def, BindingContext& context,
                                            QWidget* parent) {
  // None and Unit rows get no control, and every drop-down kind shares the choice binding.
  switch (def.dialog.control) {
    case DialogControl::None:
    case DialogControl::Unit:
      return nullptr;
    case DialogControl::Language:
    case DialogControl::Theme:
    case DialogControl::InputFormat:
    case DialogControl::OutputFormat:
    case DialogControl::BitDepth:
    case DialogControl::Choice:
      return MakeChoiceBinding(def, context, parent);
    case DialogControl::Check:
      return MakeCheckBinding(def, parent);
    case DialogControl::Number:
      return MakeNumberBinding(def, context, parent);
    case DialogControl::Slider:
      return MakeSliderBinding(def, parent);
    case DialogControl::Gamma:
      return MakeGammaBinding(def, parent);
    case DialogControl::Color:
      return MakeColorBinding(def, context, parent);
    case DialogControl::ColorList:
      return MakeColorListBinding(def, context, parent);
    case DialogControl::FontList:
      return std::make_unique<FontListBinding>(def, context, parent);
    case DialogControl::Text:
    case DialogControl::ImageFile:
      return MakeTextBinding(def, context, parent);
    case DialogControl::Date:
      return MakeDateBinding(def, parent);
  }
  return nullptr;
}

int32_t IntegerSetting(const Settings& settings, const SettingDef& def) {
  // An integral field, bool included, is converted to int32_t; any other field reads as 0.
  return std::visit(
      [&](auto member) -> int32_t {
        using T = std::remove_cvref_t<decltype(settings.*member)>;
        if constexpr (std::is_integral_v<T>) return settings.*member;
        else return 0;
      },
      def.field);
}

std::string TextSetting(const Settings& settings, const SettingDef& def) {
  const auto* member = std::get_if<std::string Settings::*>(&def.field);
  return member ? settings.**member : std::string();
}

void SetIntegerSetting(Settings& settings, const SettingDef& def, int32_t value) {
  SetNumericSetting(settings, def, value);
}

void SetTextSetting(Settings& settings, const SettingDef& def, const std::string& value) {
  if (const auto* member = std::get_if<std::string Settings::*>(&def.field))
    settings.**member = value;
}

std::string CleanFieldText(const std::string& text) {
  // Only spaces are trimmed, before TAB, CR and LF are dropped, so " a \t" ends as "a ", and a
  // text of only spaces gives an empty string.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::string_view trimmed =
      std::string_view(text).substr(first, text.find_last_not_of(' ') - first + 1);
  std::string cleaned;
  for (char c : trimmed)
    if (c != '\t' && c != '\r' && c != '\n') cleaned.push_back(c);
  return cleaned;
}

int32_t FieldNumber(const QString& text) {
  int64_t value = 0;
  for (const QChar c : text) {
    // Stops at the first non-digit: "123abc" gives 123, while "-5" or " 5" give 0.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    // Clamping at each step in 64 bits cannot overflow; "99999999999" gives 2147483647.
    value = std::min<int64_t>(value * 10 + (c.unicode() - '0'),
                              std::numeric_limits<int32_t>::max());
  }
  return static_cast<int32_t>(value);
}

QPushButton* MakePickerButton(QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("..."), parent);
  // The button never becomes the dialog's default when it gets focus, so Enter keeps its usual
  // target.
  button->setAutoDefault(false);
  return button;
}

int PickerWidth(const QWidget& button) { return Scaled(kPickerWidth, FontScale(button.font())); }

void PlaceWithPicker(QWidget& main, int mainHeight, QWidget& button, const QRect& area) {
  constexpr int kEdge = 22;
  constexpr int kGap = 5;  // so the button ends one pixel past the other rows' controls
  const double scale = FontScale(button.font());
  // At scale 1, in an area 300 wide at x 0, the main part is 274 wide and the button runs from 279
  // to 301.
  const int mainWidth = area.width() - PickerWidth(button);
  main.setGeometry(area.x(), area.y(), mainWidth, ControlHeight(main, mainHeight));
  button.setGeometry(area.x() + mainWidth + Scaled(kGap, scale), area.y(), Scaled(kEdge, scale),
                     Scaled(kEdge, scale));
}

int ComboWidth(const QComboBox& box) {
  constexpr int kIconGap = 4;
  const QFontMetrics metrics(box.font());
  int width = 0;
  bool icons = false;
  for (int i = 0; i < box.count(); ++i) {
    const QString text = box.itemText(i);
    // For overhanging glyphs, the ink width can exceed the advance.
    width = std::max({width, metrics.horizontalAdvance(text), metrics.boundingRect(text).width()});
    icons = icons || !box.itemIcon(i).isNull();
  }
  if (icons) width += box.iconSize().width() + kIconGap;
  QStyleOptionComboBox option;
  option.initFrom(&box);
  // The style adds the frame, arrow and margins, even for an empty box.
  return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, metrics.height()), &box)
      .width();
}

int ControlHeight(const QWidget& widget, int nominal) {
  constexpr int kTallest = 28;  // rows are 30 pixels apart
  // At scale 1 with a nominal height of 20, a hint of 18 gives 20, 24 gives 24, and 32 gives 28.
  return std::clamp(widget.sizeHint().height(), nominal, Scaled(kTallest, FontScale(widget.font())));
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tolvane
