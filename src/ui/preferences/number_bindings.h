// Number fields with their unit boxes, and slider-and-spin pairs, of the preferences
// dialog.
#pragma once

#include <memory>

#include "ui/preferences/setting_binding.h"

namespace tolvane {

// A field of digits with a unit box: the row's `items`, or the codes of the unit
// setting that the row takes from the table row after it.
std::unique_ptr<SettingBinding> MakeNumberBinding(const SettingDef& def, BindingContext& context,
                                                  QWidget* parent);

// A slider and a spin box over the row's range; a typed number is clamped to it.
std::unique_ptr<SettingBinding> MakeSliderBinding(const SettingDef& def, QWidget* parent);

// A slider and a spin box in hundredths of the row's range; the spin shows the value
// itself with two decimals.
std::unique_ptr<SettingBinding> MakeGammaBinding(const SettingDef& def, QWidget* parent);

}  // namespace tolvane
