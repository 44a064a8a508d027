/*
 * Implements the preferences dialog's drop-down and check-box bindings on top of SettingBinding.
 * Each binding creates a Qt control parented to the dialog. The binding fills that control from
 * Settings, reads it back and reports its state, and tells its row of changes through
 * NotifyChanged. ComboBinding holds what every list shares. Its subclasses decide how items map to
 * setting values: by position, by theme identifier, by an extension index stored as item data, or
 * by the depth shown as text. MakeChoiceBinding picks the subclass from the row's DialogControl
 * and uses CodeChoice for every control it does not name.
 */
#include "ui/preferences/choice_bindings.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

#include "engine/core/format_catalogue.h"
#include "text/string_util.h"
#include "ui/output_boxes.h"

namespace tolvane {
namespace {

constexpr int kBoxHeight = 21;
constexpr int kCheckHeight = 20;
constexpr int kIconEdge = 16;
constexpr int kMaxThemeItems = 128;
// With "Auto" counted, the depth list stops at 128 items, the same cap as the theme list. The loop
// breaks once the count exceeds 127.
constexpr int kMaxDepthItems = 127;

// What every drop-down list shares: the box, its place and width, and its index as the
// code other rows depend on.
class ComboBinding : public SettingBinding {
 public:
  ComboBinding(const SettingDef& def, QWidget* parent)
      : SettingBinding(def), box_(new QComboBox(parent)) {
    box_->setIconSize(QSize(kIconEdge, kIconEdge));
    // currentIndexChanged is also emitted when the index changes programmatically. That includes
    // Fill, ShowNumber and the first addItem on an empty box, so NotifyChanged is not limited to
    // user choices.
    QObject::connect(box_, &QComboBox::currentIndexChanged, box_, [this] { NotifyChanged(); });
  }

  void Place(const QRect& area) override {
    box_->setGeometry(area.x(), area.y(), area.width(), ControlHeight(*box_, kBoxHeight));
  }
  int NeededWidth() const override { return ComboWidth(*box_); }
  // Returns -1 while no item is chosen.
  int32_t Value() const override { return box_->currentIndex(); }
  void ShowNumber(int32_t value) override {
    // An out-of-range value is ignored and the current item stays.
    if (value >= 0 && value < box_->count()) box_->setCurrentIndex(value);
  }

 protected:
  // The index as text, so the state is "-1" while nothing is chosen.
  QString State() const override { return QString::number(box_->currentIndex()); }

  QComboBox* box_;
};

// A coded setting: code n is item n. A code without an item leaves no item chosen.
class CodeChoice : public ComboBinding {
 public:
  CodeChoice(const SettingDef& def, BindingContext& context, QWidget* parent)
      : ComboBinding(def, parent) {
    // Items are added in the order of def's item list, which makes the setting's code equal to the
    // item's index.
    for (std::string_view item : def.dialog.items) box_->addItem(context.Text(item));
  }

  std::string PanelName() const override {
    const int index = box_->currentIndex();
    // Returns the untranslated item key, not the shown text, or an empty name while no item is
    // chosen.
    return index < 0 ? std::string() : std::string(def().dialog.items[static_cast<size_t>(index)]);
  }

 protected:
  void Fill(const Settings& settings) override {
    const int32_t code = IntegerSetting(settings, def());
    // A code outside 0..count-1 becomes -1, so no item shows. For example, code 7 in a three-item
    // list gives no item.
    box_->setCurrentIndex(code >= 0 && code < box_->count() ? code : -1);
  }
  void Read(Settings& settings) const override {
    // With no item chosen the setting keeps the code it had, even though it could not be shown.
    if (box_->currentIndex() >= 0) SetIntegerSetting(settings, def(), box_->currentIndex());
  }
};

// English is the only text set.
class LanguageChoice : public ComboBinding {
 public:
  LanguageChoice(const SettingDef& def, QWidget* parent) : ComboBinding(def, parent) {
    box_->addItem(QStringLiteral("English"));
  }

 protected:
  void Fill(const Settings&) override { box_->setCurrentIndex(0); }
  // Always stores "en", whatever the setting held before.
  void Read(Settings& settings) const override { SetTextSetting(settings, def(), "en"); }
};

// The themes by display name, in identifier order; "None" when there is none.
class ThemeChoice : public ComboBinding {
 public:
  ThemeChoice(const SettingDef& def, BindingContext& context, QWidget* parent)
      : ComboBinding(def, parent), themes_(context.themes) {
    // Only the first 128 themes get items. Item i stands for themes_[i].
    const size_t shown = std::min<size_t>(themes_.size(), kMaxThemeItems);
    for (size_t i = 0; i < shown; ++i) box_->addItem(ToQString(themes_[i].displayName));
    // This placeholder has no theme behind it. Read stores an empty identifier for it.
    if (themes_.empty()) box_->addItem(context.Text("None"));
  }

 protected:
  void Fill(const Settings& settings) override {
    const std::string current = TextSetting(settings, def());
    int chosen = 0;
    // The bound on themes_.size() keeps the "None" item out of the comparison. With duplicate
    // identifiers the last match wins, and with none the first item is chosen.
    for (int i = 0; i < box_->count() && static_cast<size_t>(i) < themes_.size(); ++i)
      if (themes_[static_cast<size_t>(i)].id == current) chosen = i;
    box_->setCurrentIndex(chosen);
  }
  void Read(Settings& settings) const override {
    const int index = box_->currentIndex();
    // An index past the themes, such as the "None" item or -1, stores an empty identifier.
    SetTextSetting(settings, def(),
                   index >= 0 && static_cast<size_t>(index) < themes_.size()
                       ? themes_[static_cast<size_t>(index)].id
                       : std::string());
  }

 private:
  // Refers to the context's list, so that list must outlive the binding and keep its order while
  // items point into it.
  const ThemeList& themes_;
};

// The input kinds or the output formats in upper case with the New icon, each item
// holding its index; the extension names the sub-panel shown (for an input kind, the
// kind it reads as: cursors show the icon's panel).
class FormatChoice : public ComboBinding {
 public:
  FormatChoice(const SettingDef& def, BindingContext& context, QWidget* parent)
      : ComboBinding(def, parent) {
    // Output rows list the catalogue formats, and every other control reaching here lists
    // InputKinds.
    if (def.dialog.control == DialogControl::OutputFormat) {
      for (const OutputFormat& format : OutputFormats()) extensions_.emplace_back(format.extension);
    } else {
      for (std::string_view kind : InputKinds()) extensions_.emplace_back(kind);
    }
    const QIcon icon = context.images.Icon(ImageSet::kMenu, "New");
    for (size_t i = 0; i < extensions_.size(); ++i)
      box_->addItem(icon, ToQString(AsciiUpper(extensions_[i])), static_cast<int>(i));
  }

  std::string PanelName() const override {
    const std::string extension = Extension();
    // For an input row the panel is the one ReadsAs names, so several kinds can share one panel.
    return def().dialog.control == DialogControl::OutputFormat ? extension
                                                               : std::string(ReadsAs(extension));
  }

 protected:
  void Fill(const Settings& settings) override {
    const auto found = std::ranges::find(extensions_, TextSetting(settings, def()));
    // An extension that is unknown, empty or spelled in another case selects the first item. This
    // differs from CodeChoice, which then leaves no item chosen.
    box_->setCurrentIndex(found == extensions_.end()
                              ? 0
                              : static_cast<int>(found - extensions_.begin()));
  }
  void Read(Settings& settings) const override {
    const std::string extension = Extension();
    // An empty extension, which means no item or unusable data, leaves the setting as it was.
    if (!extension.empty()) SetTextSetting(settings, def(), extension);
  }

 private:
  std::string Extension() const {
    const QVariant data = box_->currentData();
    if (!data.isValid()) return {};
    // Negative data turns into a huge size_t and fails the bound below, which yields an empty
    // extension.
    const size_t index = static_cast<size_t>(data.toInt());
    return index < extensions_.size() ? extensions_[index] : std::string();
  }

  std::vector<std::string> extensions_;
};

// "Auto" and the depths of the row's format. A depth the format lacks leaves no item
// chosen; reading "Auto" or no item gives 0, also when the user changed nothing, so that
// OK never keeps a depth that every later run would refuse.
class BitDepthChoice : public ComboBinding {
 public:
  BitDepthChoice(const SettingDef& def, BindingContext& context, QWidget* parent)
      : ComboBinding(def, parent) {
    box_->addItem(context.Text("Auto"));
    // The panel name is lower-cased to find its output format. A panel that names no format offers
    // only "Auto".
    if (const OutputFormat* format = FindOutputFormat(AsciiLower(def.dialog.panel))) {
      for (int depth : AllowedDepths(*format)) {
        if (box_->count() > kMaxDepthItems) break;
        box_->addItem(QString::number(depth));
      }
    }
  }

 protected:
  void Fill(const Settings& settings) override {
    const int32_t depth = IntegerSetting(settings, def());
    // Depth 0 means "Auto". findText gives -1 for a depth that has no item, so none is chosen; for
    // example depth 5 in a list of 1, 8 and 24.
    box_->setCurrentIndex(depth == 0 ? 0 : box_->findText(QString::number(depth)));
  }
  void Read(Settings& settings) const override {
    const int index = box_->currentIndex();
    // Both "Auto" at index 0 and no item at -1 store 0. Otherwise the shown depth text is parsed
    // back, for example "24" gives 24.
    SetIntegerSetting(settings, def(), index <= 0 ? 0 : box_->itemText(index).toInt());
  }
  bool KeepsWhatItCannotShow() const override { return false; }
};

class CheckBinding : public SettingBinding {
 public:
  CheckBinding(const SettingDef& def, QWidget* parent)
      : SettingBinding(def), check_(new QCheckBox(parent)) {
    QObject::connect(check_, &QCheckBox::toggled, check_, [this] { NotifyChanged(); });
  }

  void Place(const QRect& area) override {
    check_->setGeometry(area.x(), area.y(), area.width(), ControlHeight(*check_, kCheckHeight));
  }
  int NeededWidth() const override { return check_->sizeHint().width(); }
  int32_t Value() const override { return check_->isChecked() ? 1 : 0; }

 protected:
  void Fill(const Settings& settings) override {
    // Only exactly 1 checks the box. Any other stored value shows unchecked, and Read then writes
    // 0.
    check_->setChecked(IntegerSetting(settings, def()) == 1);
  }
  void Read(Settings& settings) const override {
    SetIntegerSetting(settings, def(), check_->isChecked() ? 1 : 0);
  }
  QString State() const override { return check_->isChecked() ? "1" : "0"; }

 private:
  QCheckBox* check_;
};

}  // namespace

std::unique_ptr<SettingBinding> MakeChoiceBinding(const SettingDef& def, BindingContext& context,
                                                  QWidget* parent) {
  // Choice rows, and any control not listed below, become a CodeChoice that maps codes to item
  // positions.
  switch (def.dialog.control) {
    case DialogControl::Language:
      return std::make_unique<LanguageChoice>(def, parent);
    case DialogControl::Theme:
      return std::make_unique<ThemeChoice>(def, context, parent);
    case DialogControl::InputFormat:
    case DialogControl::OutputFormat:
      return std::make_unique<FormatChoice>(def, context, parent);
    case DialogControl::BitDepth:
      return std::make_unique<BitDepthChoice>(def, context, parent);
    default:
      return std::make_unique<CodeChoice>(def, context, parent);
  }
}

std::unique_ptr<SettingBinding> MakeCheckBinding(const SettingDef& def, QWidget* parent) {
  return std::make_unique<CheckBinding>(def, parent);
}

// Nothing is connected to this box and it has no binding, so it never changes a setting. The
// parent owns it.
QComboBox* MakeFixedChoice(const QString& item, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItem(item);
  return box;
}

}  // namespace tolvane
