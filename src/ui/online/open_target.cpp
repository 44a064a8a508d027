/*
 * Opens a web page, mail link or file through the services' openDocument, and when that fails
 * warns with a text fitted to the kind of target and with the reason given.
 */
#include "ui/online/open_target.h"

#include <QByteArray>
#include <QUrl>

#include "text/string_util.h"
#include "ui/message_boxes.h"

namespace tolvane {

std::string TargetFailureText(LanguageTable& texts, const std::string& target) {
  const auto readable = [](std::string_view text) {
    return QUrl::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
  };
  const std::string lower = AsciiLower(target);
  // The scheme is matched in any case, but the address is cut from the original:
  // "MAILTO:a%20b?subject=x" gives "a b".
  if (lower.starts_with("mailto:")) {
    std::string_view address = std::string_view(target).substr(7);
    address = address.substr(0, address.find('?'));
    return FillPlaceholders(texts.LookupText("Msg", "Unable to open mail program"), readable(address));
  }
  if (lower.starts_with("http://") || lower.starts_with("https://"))
    return FillPlaceholders(texts.LookupText("Msg", "Unable to open web page"), readable(target));
  // Any other target is shown as given, without decoding.
  return FillPlaceholders(texts.LookupText("Msg", "Unable to open file"), target);
}

void OpenTarget(WindowServices& services, LanguageTable& texts, const std::string& target,
                std::function<void()> finished) {
  // With no target or no opener, finished still runs and no warning is shown.
  if (target.empty() || !services.openDocument) {
    if (finished) finished();
    return;
  }
  // The target and finished are held by the callback itself; services and texts are held by
  // reference and must outlive the opening.
  services.openDocument(target, [&services, &texts, target,
                                 finished = std::move(finished)](const DocumentOpening& opening) {
    if (!opening.opened)
      ShowWarning(services.messages, texts, TargetFailureText(texts, target), opening.reason);
    if (finished) finished();
  });
}

}  // namespace tolvane
