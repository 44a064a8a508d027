// The colour and font choosers that the preferences dialog opens. They go through one
// small interface, so that tests can answer them with a scripted double.
#pragma once

#include <optional>
#include <string>

#include "settings/color_text.h"

class QWidget;

namespace tolvane {

// A font as the font chooser returns it.
struct PickedFont {
  std::string family;
  int pointSize = 0;
  bool bold = false;
  bool italic = false;
};

class PreferencePickers {
 public:
  virtual ~PreferencePickers() = default;
  // The colour the user confirmed, starting from `start`; nothing when cancelled.
  virtual std::optional<Rgb> PickColor(QWidget* owner, Rgb start) = 0;
  // The font the user confirmed, starting from `start`; nothing when cancelled.
  virtual std::optional<PickedFont> PickFont(QWidget* owner, const PickedFont& start) = 0;
};

// Qt's colour dialog, and its font dialog over the families that fontconfig knows,
// without the underline and strikeout choices (the dialog has its own effect box).
class QtPreferencePickers : public PreferencePickers {
 public:
  std::optional<Rgb> PickColor(QWidget* owner, Rgb start) override;
  std::optional<PickedFont> PickFont(QWidget* owner, const PickedFont& start) override;
};

}  // namespace tolvane
