// Drop-down lists and check boxes of the preferences dialog: coded settings, the
// language, the theme, the input and output formats and their bit depths.
#pragma once

#include <memory>

class QComboBox;

#include "ui/preferences/setting_binding.h"

namespace tolvane {

// A drop-down list for a Choice, Language, Theme, InputFormat, OutputFormat or
// BitDepth row.
std::unique_ptr<SettingBinding> MakeChoiceBinding(const SettingDef& def, BindingContext& context,
                                                  QWidget* parent);

// A check box for a flag: checked when the flag is 1.
std::unique_ptr<SettingBinding> MakeCheckBinding(const SettingDef& def, QWidget* parent);

// A drop-down list with one fixed item that edits nothing (the pcx compression).
QComboBox* MakeFixedChoice(const QString& item, QWidget* parent);

}  // namespace tolvane
