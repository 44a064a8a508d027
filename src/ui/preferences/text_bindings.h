// Text rows of the preferences dialog: text fields, the watermark picture with its
// picker, the watermark font list with its picker, and the date field.
#pragma once

#include <functional>
#include <memory>

#include "ui/preferences/setting_binding.h"

class QComboBox;
class QPushButton;

namespace tolvane {

// A text field; an ImageFile row adds a "..." button that chooses a picture. The
// field is stored cleaned (CleanFieldText).
std::unique_ptr<SettingBinding> MakeTextBinding(const SettingDef& def, BindingContext& context,
                                                QWidget* parent);

// A date-and-time field over a setting that counts local seconds since 1970.
std::unique_ptr<SettingBinding> MakeDateBinding(const SettingDef& def, QWidget* parent);

// The names of the row's list setting (`Fonts`) with a "..." button that opens the
// font chooser. A chosen name loses its commas and, when the list lacks it (letter
// case counts), is added to the box and at once to the list setting in the record.
class FontListBinding : public SettingBinding {
 public:
  FontListBinding(const SettingDef& def, BindingContext& context, QWidget* parent);

  void Place(const QRect& area) override;
  int NeededWidth() const override;

  // Where the chooser starts besides the font's name (size and style), and who hears
  // of the font chosen; the page sets them.
  std::function<PickedFont()> startFont;
  std::function<void(const PickedFont&)> fontChosen;

 protected:
  void Fill(const Settings& settings) override;
  void Read(Settings& settings) const override;
  QString State() const override;

 private:
  void Pick();

  BindingContext& context_;
  const SettingDef* list_;
  QComboBox* box_;
  QPushButton* button_;
};

}  // namespace tolvane
