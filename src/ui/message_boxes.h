// The modal message boxes of the windowed interface. Every box goes through one small
// interface, so that tests can answer them with a scripted double.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/language_table.h"

class QMessageBox;
class QPixmap;
class QStyle;
class QWidget;

namespace tolvane {

enum class MessageIcon { kWarning, kError, kInformation, kQuestion };
enum class MessageButtons { kOk, kYesNo };

// A question answered by one of several buttons named by the caller, with a check box
// under the text when `checkText` is set.
struct ChoiceBox {
  MessageIcon icon = MessageIcon::kQuestion;
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // the last one cancels: Escape and the close box press it
  size_t defaultButton = 0;          // the one Enter presses
  std::string checkText;
};

struct Choice {
  size_t button = 0;  // index into ChoiceBox::buttons
  bool checked = false;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a box and returns when the user has closed it: true only when Yes was
  // pressed (an OK box gives false). A box with `details` offers them behind a button.
  virtual bool Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
                    const std::string& text, const std::string& details = {}) = 0;
  // Shows the box and returns the button pressed and whether the check box was on.
  virtual Choice Choose(const ChoiceBox& box) = 0;
};

// The picture of a box's icon: the icon theme's ("dialog-warning" ...), else the
// style's, at the style's icon size and drawn for `devicePixelRatio`, so that it stays
// sharp at any scale factor.
QPixmap MessageIconPixmap(MessageIcon icon, const QStyle& style, qreal devicePixelRatio);

// Message boxes drawn by Qt, owned by the window that is in front; their icons drawn by
// MessageIconPixmap for the owner's screen.
class QtMessageBoxes : public MessageBoxes {
 public:
  bool Show(MessageIcon icon, MessageButtons buttons, const std::string& title,
            const std::string& text, const std::string& details = {}) override;
  Choice Choose(const ChoiceBox& box) override;
};

// The box of a ChoiceBox, built and not yet shown: its buttons and check box get
// Alt+letter keys, and each button carries its index in the property "choice". Choose
// runs it; the manual's picture shows it.
std::unique_ptr<QMessageBox> CreateChoiceBox(QWidget* owner, const ChoiceBox& box);

// Titled "Msg" / "Warning", warning icon, OK; `details` behind a button when given.
void ShowWarning(MessageBoxes& boxes, LanguageTable& texts, const std::string& text,
                 const std::string& details = {});
// Titled "Msg" / "Error", error icon, OK.
void ShowError(MessageBoxes& boxes, LanguageTable& texts, const std::string& text);
// The caller's title, information icon, OK.
void ShowInfo(MessageBoxes& boxes, const std::string& title, const std::string& text);
// Title and text are the texts of group "Msg" under the two keys; Yes and No. True
// only when Yes was pressed.
bool AskYesNo(MessageBoxes& boxes, LanguageTable& texts, std::string_view textKey,
              std::string_view titleKey, MessageIcon icon);

}  // namespace tolvane
