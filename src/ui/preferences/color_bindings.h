// Colour rows of the preferences dialog: a swatch button with the colour's text, and
// a list of named colours with a picker that adds to the list.
#pragma once

#include <memory>
#include <string>

#include "ui/preferences/setting_binding.h"

namespace tolvane {

// A swatch button and a read-only field with the colour's text; the button opens the
// colour chooser.
std::unique_ptr<SettingBinding> MakeColorBinding(const SettingDef& def, BindingContext& context,
                                                 QWidget* parent);

// The colours of the row's list setting, each with a swatch and a name, and a "..."
// button whose chooser adds a colour that the list lacks to the box and, at once, to
// the list setting in the record.
std::unique_ptr<SettingBinding> MakeColorListBinding(const SettingDef& def,
                                                     BindingContext& context, QWidget* parent);

// The name a colour list shows for a colour text: one of the nineteen named colours,
// else "Color #" and the text in upper case.
std::string ColorItemName(LanguageTable& texts, std::string_view colorText);

// The entries of a comma-separated list setting, trimmed, without empty ones.
std::vector<std::string> ListEntries(std::string_view list);

// Appends `entry` to a list setting in the record: after a comma, or, when the list
// has no entries, after the entries that stood in for it (`shown`).
void AppendListEntry(Settings& settings, const SettingDef& list, const std::string& entry,
                     const std::vector<std::string>& shown);

}  // namespace tolvane
