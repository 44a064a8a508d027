// The binding layer of the preferences dialog: one object per table row that has a
// control, which fills the control from the settings record and reads it back.
//
// A control that cannot show its stored value exactly (an unknown code, a malformed
// colour, text with line breaks) leaves that value as it is unless the user changes the
// control; every other control is read as it stands. A bit-depth box is the exception:
// one without a chosen item means Auto, so a depth the format lacks is stored as 0.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/setting_table.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/file_dialogs.h"
#include "ui/preferences/preference_pickers.h"
#include "ui/theme_images.h"
#include "ui/theme_manager.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace tolvane {

// What the controls reach outside themselves.
struct BindingContext {
  Settings& settings;  // the colour and font lists grow in it at once
  LanguageTable& texts;
  const ThemeImages& images;
  const ThemeList& themes;
  FileDialogs& fileDialogs;
  PreferencePickers& pickers;
  QWidget* owner = nullptr;  // the window the pickers belong to

  QString Text(std::string_view key) const;  // a text of group "Preferences"
};

class SettingBinding {
 public:
  explicit SettingBinding(const SettingDef& def) : def_(def) {}
  virtual ~SettingBinding() = default;
  SettingBinding(const SettingBinding&) = delete;
  SettingBinding& operator=(const SettingBinding&) = delete;

  const SettingDef& def() const { return def_; }

  // Fills the control and remembers whether it shows the stored value exactly.
  void Load(const Settings& settings);
  // Reads the control into `settings`, except that a value the control could not show
  // stays while the user has not changed the control.
  void Store(Settings& settings) const;

  // Lays the control out in `area` (the row's control column).
  virtual void Place(const QRect& area) = 0;
  // The width the control needs to show its texts whole.
  virtual int NeededWidth() const = 0;

  // The number the control shows: a choice's code, a check box's state, a field's
  // number; -1 when it shows none. Rows that depend on another row read it.
  virtual int32_t Value() const { return -1; }
  // The name of the sub-panel that a choice shows.
  virtual std::string PanelName() const { return {}; }
  // Shows a number chosen elsewhere (the font picker sets size and style).
  virtual void ShowNumber(int32_t) {}
  // A Number row takes the unit setting of the row after it; false for other rows.
  virtual bool TakeUnit(const SettingDef&) { return false; }

  // Called whenever the user changes what the control shows.
  std::function<void()> changed;

 protected:
  virtual void Fill(const Settings& settings) = 0;
  virtual void Read(Settings& settings) const = 0;
  // What the control shows, to tell whether the user changed it.
  virtual QString State() const = 0;
  // The settings that Read writes.
  virtual std::vector<const SettingDef*> Written() const { return {&def_}; }
  // Whether a value the control cannot show stays until the user changes the control.
  virtual bool KeepsWhatItCannotShow() const { return true; }
  void NotifyChanged() const {
    if (changed) changed();
  }

 private:
  const SettingDef& def_;
  bool exact_ = true;
  QString filledState_;
};

// The control of a row, on `parent`; nullptr for rows without one of their own (units).
std::unique_ptr<SettingBinding> MakeBinding(const SettingDef& def, BindingContext& context,
                                            QWidget* parent);

// Field access through a table row.
int32_t IntegerSetting(const Settings& settings, const SettingDef& def);
std::string TextSetting(const Settings& settings, const SettingDef& def);
void SetIntegerSetting(Settings& settings, const SettingDef& def, int32_t value);
void SetTextSetting(Settings& settings, const SettingDef& def, const std::string& value);

// A text field as it is stored: without spaces at both ends, then without any TAB, CR
// or LF inside.
std::string CleanFieldText(const std::string& text);

// The decimal number at the start of a field (0 when it starts otherwise); a number
// beyond the 32-bit range stops at its limit.
int32_t FieldNumber(const QString& text);

QString ToQString(std::string_view text);

// The "..." button of a row with a picker, and the width it takes with its gap (at the
// font's scale 1).
QPushButton* MakePickerButton(QWidget* parent);
inline constexpr int kPickerWidth = 26;
// That width at the scale of `button`'s font.
int PickerWidth(const QWidget& button);
// Places a main part and a "..." button at the right end of `area`, grown with the font.
void PlaceWithPicker(QWidget& main, int mainHeight, QWidget& button, const QRect& area);

// The width a drop-down list needs to show its widest item whole.
int ComboWidth(const QComboBox& box);

// The height of a control in a row: `nominal`, or what the widget needs when that is
// more, at most what a row of the grid holds at the font's scale.
int ControlHeight(const QWidget& widget, int nominal);

}  // namespace tolvane
