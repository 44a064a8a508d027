#include "ui/preferences/number_bindings.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/setting_values.h"

namespace tolvane {
namespace {

constexpr int kFieldHeight = 20;
constexpr int kUnitHeight = 21;
constexpr int kSideWidth = 70;  // the unit box or the spin box right of the main part
constexpr int kGap = 10;
constexpr int kMaxDigits = 9;   // any such number fits the settings' 32-bit fields
constexpr int kHundred = 100;

// Optional "-", then decimal digits up to the first other character; beyond the 32-bit
// range the number stops at its limit.
int32_t SignedNumber(const QString& text) {
  const bool negative = text.startsWith(QLatin1Char('-'));
  const int32_t magnitude = FieldNumber(negative ? text.mid(1) : text);
  return negative ? -magnitude : magnitude;
}

// Lays out a main part and, at the right end of `area`, a side part at least 70 wide.
// The width of the part right of a slider or a number field.
int SideWidth(const QWidget& side) {
  const auto* box = qobject_cast<const QComboBox*>(&side);
  return std::max(kSideWidth, box ? ComboWidth(*box) : side.sizeHint().width());
}

void PlacePair(QWidget& main, int mainHeight, QWidget& side, int sideHeight, const QRect& area) {
  const int sideWidth = SideWidth(side);
  const int mainWidth = std::max(0, area.width() - kGap - sideWidth);
  main.setGeometry(area.x(), area.y(), mainWidth, ControlHeight(main, mainHeight));
  side.setGeometry(area.x() + mainWidth + kGap, area.y(), sideWidth,
                   ControlHeight(side, sideHeight));
}

int PairWidth(const QWidget& side, int mainMinimum) {
  return mainMinimum + kGap + SideWidth(side);
}

// A spin box's text while it is typed: anything of the number's shape is taken (and
// clamped when read), so that a digit leaving the range is not refused.
QValidator::State TypedNumberState(const QString& text, const QRegularExpression& shape) {
  if (!shape.match(text).hasMatch()) return QValidator::Invalid;
  static const QRegularExpression digit(QStringLiteral("[0-9]"));
  return text.contains(digit) ? QValidator::Acceptable : QValidator::Intermediate;
}

// A spin box that takes any typed number and clamps it to its range ("150" in a
// 1..100 box gives 100), instead of refusing the digit that leaves the range.
class ClampingSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& text, int&) const override {
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]*$"));
    return TypedNumberState(text, integer);
  }
  int valueFromText(const QString& text) const override {
    return std::clamp(SignedNumber(text), minimum(), maximum());
  }
};

// The same for a number with two decimals: the typed text is read as a decimal
// number, rounded to hundredths and clamped.
class ClampingDecimalBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

 protected:
  QValidator::State validate(QString& text, int&) const override {
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*([.,][0-9]*)?$"));
    return TypedNumberState(text, decimal);
  }
  double valueFromText(const QString& text) const override {
    QString decimal = text;
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double typed = ReadFloatValue(decimal.toStdString());
    return std::clamp(std::round(typed * kHundred) / kHundred, minimum(), maximum());
  }
};

class NumberBinding : public SettingBinding {
 public:
  NumberBinding(const SettingDef& def, BindingContext& context, QWidget* parent)
      : SettingBinding(def), field_(new QLineEdit(parent)), unit_(new QComboBox(parent)) {
    field_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxDigits)), field_));
    for (std::string_view item : def.dialog.items) unit_->addItem(context.Text(item));
    QObject::connect(field_, &QLineEdit::textEdited, field_, [this] { NotifyChanged(); });
  }

  void Place(const QRect& area) override {
    PlacePair(*field_, kFieldHeight, *unit_, kUnitHeight, area);
  }
  int NeededWidth() const override { return PairWidth(*unit_, kSideWidth); }
  int32_t Value() const override { return FieldNumber(field_->text()); }
  void ShowNumber(int32_t value) override { field_->setText(QString::number(value)); }
  // The unit box shows the row's units; the unit setting gives the one chosen.
  bool TakeUnit(const SettingDef& unit) override {
    unitDef_ = &unit;
    return true;
  }

 protected:
  void Fill(const Settings& settings) override {
    field_->setText(QString::number(IntegerSetting(settings, def())));
    if (!unitDef_) {
      unit_->setCurrentIndex(0);
      return;
    }
    const int32_t code = IntegerSetting(settings, *unitDef_);
    unit_->setCurrentIndex(code >= 0 && code < unit_->count() ? code : -1);
  }
  void Read(Settings& settings) const override {
    SetIntegerSetting(settings, def(), FieldNumber(field_->text()));
    if (unitDef_ && unit_->currentIndex() >= 0)
      SetIntegerSetting(settings, *unitDef_, unit_->currentIndex());
  }
  QString State() const override {
    return field_->text() + QLatin1Char('|') + QString::number(unit_->currentIndex());
  }
  std::vector<const SettingDef*> Written() const override {
    if (!unitDef_) return {&def()};
    return {&def(), unitDef_};
  }

 private:
  QLineEdit* field_;
  QComboBox* unit_;
  const SettingDef* unitDef_ = nullptr;
};

// What both slider rows share: a slider, and at its right the spin box that the row
// makes after it (so that Tab reaches the slider first).
class SliderPair : public SettingBinding {
 public:
  SliderPair(const SettingDef& def, QWidget* parent)
      : SettingBinding(def), slider_(new QSlider(Qt::Horizontal, parent)) {}

  void Place(const QRect& area) override {
    PlacePair(*slider_, kFieldHeight, *side_, kFieldHeight, area);
  }
  int NeededWidth() const override { return PairWidth(*side_, kSideWidth); }

 protected:
  template <typename Spin>
  Spin* MakeSpin(QWidget* parent) {
    auto* spin = new Spin(parent);
    side_ = spin;
    return spin;
  }

  QSlider* slider_;

 private:
  QWidget* side_ = nullptr;
};

class SliderBinding : public SliderPair {
 public:
  SliderBinding(const SettingDef& def, QWidget* parent)
      : SliderPair(def, parent), spin_(MakeSpin<ClampingSpinBox>(parent)) {
    const int minimum = static_cast<int>(def.minimum);
    const int maximum = static_cast<int>(def.maximum);
    slider_->setRange(minimum, maximum);
    spin_->setRange(minimum, maximum);
    // Setting a spin box rewrites its text, so the slider sets it only when it moved
    // by itself, not when it follows what is being typed.
    QObject::connect(slider_, &QSlider::valueChanged, spin_, [this](int value) {
      if (spin_->value() != value) spin_->setValue(value);
    });
    QObject::connect(spin_, &QSpinBox::valueChanged, slider_, [this](int value) {
      slider_->setValue(value);
      NotifyChanged();
    });
  }

 protected:
  void Fill(const Settings& settings) override {
    spin_->setValue(std::clamp(IntegerSetting(settings, def()), spin_->minimum(), spin_->maximum()));
  }
  void Read(Settings& settings) const override {
    SetIntegerSetting(settings, def(), spin_->value());
  }
  QString State() const override { return QString::number(spin_->value()); }

 private:
  QSpinBox* spin_;
};

// The number of hundredths of a value, within [minimum, maximum] hundredths; a value
// that is not a number shows as 1.00.
int Hundredths(double value, int minimum, int maximum) {
  if (std::isnan(value)) return std::clamp(kHundred, minimum, maximum);
  return static_cast<int>(std::clamp(std::round(value * kHundred), static_cast<double>(minimum),
                                     static_cast<double>(maximum)));
}

class GammaBinding : public SliderPair {
 public:
  GammaBinding(const SettingDef& def, QWidget* parent)
      : SliderPair(def, parent), spin_(MakeSpin<ClampingDecimalBox>(parent)) {
    const int minimum = Hundredths(def.minimum, 0, std::numeric_limits<int>::max());
    const int maximum = Hundredths(def.maximum, 0, std::numeric_limits<int>::max());
    slider_->setRange(minimum, maximum);
    spin_->setDecimals(2);
    spin_->setSingleStep(1.0 / kHundred);
    spin_->setRange(static_cast<double>(minimum) / kHundred, static_cast<double>(maximum) / kHundred);
    QObject::connect(slider_, &QSlider::valueChanged, spin_, [this](int value) {
      if (SpinHundredths() != value) spin_->setValue(static_cast<double>(value) / kHundred);
    });
    QObject::connect(spin_, &QDoubleSpinBox::valueChanged, slider_, [this] {
      slider_->setValue(SpinHundredths());
      NotifyChanged();
    });
  }

 protected:
  void Fill(const Settings& settings) override {
    const auto* member = std::get_if<float Settings::*>(&def().field);
    const double gamma = member ? settings.**member : 1.0;
    slider_->setValue(Hundredths(gamma, slider_->minimum(), slider_->maximum()));
    spin_->setValue(static_cast<double>(slider_->value()) / kHundred);
  }
  void Read(Settings& settings) const override {
    SetNumericSetting(settings, def(), static_cast<float>(SpinHundredths() / double{kHundred}));
  }
  QString State() const override { return QString::number(SpinHundredths()); }

 private:
  int SpinHundredths() const {
    return Hundredths(spin_->value(), slider_->minimum(), slider_->maximum());
  }

  QDoubleSpinBox* spin_;
};

}  // namespace

std::unique_ptr<SettingBinding> MakeNumberBinding(const SettingDef& def, BindingContext& context,
                                                  QWidget* parent) {
  return std::make_unique<NumberBinding>(def, context, parent);
}

std::unique_ptr<SettingBinding> MakeSliderBinding(const SettingDef& def, QWidget* parent) {
  return std::make_unique<SliderBinding>(def, parent);
}

std::unique_ptr<SettingBinding> MakeGammaBinding(const SettingDef& def, QWidget* parent) {
  return std::make_unique<GammaBinding>(def, parent);
}

}  // namespace tolvane
